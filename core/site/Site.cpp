#include "core/site/Site.h"

#include <QTimer>

#include "core/foundation/Translator.h"

namespace kelvo {
namespace {

Text RefusalOf(Right right) {
    switch (right) {
        case Right::SystemShutdown:
            return Text::NotAllowedToShutDown;
        case Right::Control:
            return Text::NotAllowedToControl;
        case Right::Search:
            return Text::NotAllowedToSearch;
        case Right::Backup:
            return Text::NotAllowedToBackup;
        case Right::E_Map:
            return Text::NotAllowedToUseMap;
        default:
            return Text::NotAllowedToSetup;
    }
}

}  // namespace

bool Site::IsLoggedIn() const {
    return CurrentUser() != User_Group::LoggedOut();
}

bool Site::RequestLogin() {
    return prompts_ && prompts_->RequestLogin();
}

bool Site::Require(Right right) {
    if (IsLearningUser()) {
        emit Warning(UiText(Text::RecevingDataNow), UiText(Text::Busy));
        return false;
    }
    if (!IsLoggedIn() && !RequestLogin())
        return false;
    if (CurrentUser().Has(right))
        return true;
    if (prompts_)
        prompts_->Refuse(RefusalOf(right));
    return false;
}

void Site::Require(Right right, QObject* context, std::function<void()> then) {
    if (!IsLearningUser()) {
        if (Require(right))
            then();
        return;
    }
    auto* wait = new QObject(context);
    const auto settle = [this, wait, right, then, isSettled = std::make_shared<bool>(false)](bool isTimeUp) {
        if (*isSettled || (IsLearningUser() && !isTimeUp))
            return;
        *isSettled = true;
        wait->deleteLater();
        if (IsLearningUser())
            emit Warning(Translate("The server does not answer."));
        else if (Require(right))
            then();
    };
    connect(this, &Site::CurrentUserChanged, wait, std::bind(settle, false));
    connect(this, &Site::ConnectionChanged, wait, std::bind(settle, false));
    QTimer::singleShot(kUserWait, wait, std::bind(settle, true));
}

}  // namespace kelvo
