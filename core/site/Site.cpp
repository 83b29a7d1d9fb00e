#include "core/site/Site.h"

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
    if (!IsLoggedIn() && !RequestLogin())
        return false;
    if (CurrentUser().Has(right))
        return true;
    if (prompts_)
        prompts_->Refuse(RefusalOf(right));
    return false;
}

}  // namespace kelvo
