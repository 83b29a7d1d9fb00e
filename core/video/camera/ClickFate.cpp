#include "core/video/camera/ClickFate.h"

namespace kelvo {
namespace {

thread_local std::shared_ptr<ClickFate> current;

}  // namespace

void ClickFate::Tell(bool sent) {
    Told untold = Told::Not;
    if (toldAs_.compare_exchange_strong(untold, sent ? Told::Sent : Told::GivenUp) && told_)
        told_(sent);
}

bool ClickFate::MaySend() {
    if (IsGivenUp())
        return false;
    Tell(true);
    return toldAs_ == Told::Sent;
}

std::shared_ptr<ClickFate> ClickFate::Current() {
    return current;
}

ClickFate::Scope::Scope(std::shared_ptr<ClickFate> fate) : outer_(std::exchange(current, std::move(fate))) {}

ClickFate::Scope::~Scope() {
    current = std::move(outer_);
}

}  // namespace kelvo
