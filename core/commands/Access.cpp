#include "core/commands/Access.h"

namespace kelvo::VORN_NET {

bool IsAllowed(const CommandRow& row, const RightSet& rights) {
    switch (row.access) {
        case Access::Login:
            return true;
        case Access::Setting:
            return rights[Right::Setting];
        case Access::Control:
            return rights[Right::Control];
        case Access::Search:
            return rights[Right::Search];
        case Access::MapOrSetting:
            return rights[Right::E_Map] || rights[Right::Setting];
        case Access::Unserved:
            break;
    }
    return false;
}

}  // namespace kelvo::VORN_NET
