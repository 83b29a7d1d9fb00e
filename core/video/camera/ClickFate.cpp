#include "core/video/camera/ClickFate.h"

namespace kelvo {
namespace {

thread_local std::shared_ptr<ClickFate> current;

}  // namespace

void ClickFate::Tell(bool sent) {
    if (!isTold_.exchange(true) && told_)
        told_(sent);
}

std::shared_ptr<ClickFate> ClickFate::Current() {
    return current;
}

ClickFate::Scope::Scope(std::shared_ptr<ClickFate> fate) : outer_(std::exchange(current, std::move(fate))) {}

ClickFate::Scope::~Scope() {
    current = std::move(outer_);
}

}  // namespace kelvo
