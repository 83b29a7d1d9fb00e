#include "tests/support/Windows.h"
#include "ui/setup/system/TSchedualRebootForm.h"

namespace kelvo::test {
namespace {

TEST(RebootForm, OkHandsOverThePlanAndCancelDoesNot) {
    RebootPlan plan;
    plan[6] = {true, 23, 59};
    RebootPlan expected = plan;
    TSchedualRebootForm form;
    QObject::connect(&form, &TSchedualRebootForm::PlanChosen,
                     [&](const RebootPlan& chosen) { plan = chosen; });
    form.SetPlan(plan);
    form.show();
    Find<QCheckBox>(form, "Mon")->click();
    Find<QComboBox>(form, "MonHour")->setCurrentText("3");
    Find<QComboBox>(form, "MonMin")->setCurrentText("30");
    Screenshot(form, "reboot");

    Click(form, "RebootBitBtnCancel");
    EXPECT_EQ(plan, expected);

    form.show();
    Click(form, "RebootBitBtnOK");
    expected[1] = {true, 3, 30};
    EXPECT_EQ(plan, expected);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace kelvo::test
