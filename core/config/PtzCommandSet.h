#pragma once

#include <QStringList>
#include <array>
#include <vector>

#include "core/platform/Status.h"

namespace kelvo {

// An action that every group has, and the number of the PtzOperation that it stands for.
struct DefaultPtzAction {
    const char* name;
    int code;
};

inline constexpr std::array<DefaultPtzAction, 19> kDefaultPtzActions{{
    {"HOME", 16},      {"UP", 4},         {"DOWN", 5},         {"LEFT", 6},         {"RIGHT", 7},
    {"UL", 12},        {"UR", 13},        {"DL", 14},          {"DR", 15},          {"ZOOM IN", 18},
    {"ZOOM OUT", 19},  {"FOCUS IN", 20},  {"FOCUS OUT", 21},   {"IRIS OPEN", 22},   {"IRIS CLOSE", 23},
    {"AUTO SCAN", 24}, {"STOP SCAN", 25}, {"AUTO PATROL", 26}, {"STOP PATROL", 27},
}};

// The commands of one kind of PTZ head.
struct TC_Info {
    QString Name;
    QStringList Commands;  // by position in ActionNames, such as "FF 01 00 08 00 3F 48"; empty: none

    bool operator==(const TC_Info&) const = default;
};

// The byte sequences that the operator defined for PTZ heads: a plain value, kept in PTZ_TC_Config.ini.
struct PtzCommandSet {
    std::vector<TC_Info> TCList;
    QStringList CustomActions;

    // The default actions, then the custom ones.
    QStringList ActionNames() const;
    // `ptzType` is a channel's 1-based choice. Null when it names no group.
    const TC_Info* Group(int ptzType) const;
    // Both are empty when there is no such group, action or command.
    QString CommandOfCode(int ptzType, int code) const;
    QString CommandOfCustomAction(int ptzType, const QString& name) const;

    // Both refuse a name that the file could not hold or tell from another.
    Status AddCustomAction(const QString& name);
    Status AddGroup(const QString& name);
    // By position in CustomActions. Every group's commands follow.
    void RemoveCustomAction(int position);
    void SwapCustomActions(int a, int b);

    bool operator==(const PtzCommandSet&) const = default;
};

// Writes the file of an empty set, unless there is a file.
Status WriteDefaultTCConfig(const QString& folder);
// Every group has one command for each action. What is missing is empty.
PtzCommandSet LoadTCConfig(const QString& folder);
// Refuses names that the file could not hold or keep apart.
Status SaveTCConfig(const QString& folder, const PtzCommandSet& set);

}  // namespace kelvo
