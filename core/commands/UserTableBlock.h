#pragma once

#include "core/config/UserGroup.h"
#include "core/protocol/CommandPayload.h"

namespace kelvo::VORN_NET {

struct UserTableBlock {
    UserTable rows;
};

void Fields(auto& io, MaybeConst<User_Group> auto& row) {
    io(row.Group, row.User, row.Password, row.Rights.Granted);
}

void Fields(auto& io, MaybeConst<UserTableBlock> auto& block) {
    io(Counted(block.rows));
}

}  // namespace kelvo::VORN_NET
