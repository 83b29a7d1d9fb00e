#include "core/config/PtzCommandSet.h"

#include <QFile>

#include "core/foundation/IniFile.h"
#include "core/foundation/Texts.h"

namespace kelvo {
namespace {

constexpr char kDefaultSection[] = "Default Action";
constexpr char kCustomSection[] = "Custom Action";
constexpr char kGroupSection[] = "Custom TC";
constexpr char kKeyEnd = '=';
constexpr char kSectionEnd = ']';

QString FilePath(const QString& folder) {
    return folder + "/PTZ_TC_Config.ini";
}

QStringList ReadList(const IniFile& ini, const QString& section) {
    QStringList values;
    for (const QString& key : ini.KeysOf(section))
        values.append(ini.ReadString(section, key));
    return values;
}

void WriteList(IniFile& ini, const QString& section, const QString& keyStem, const QStringList& values) {
    for (int index = 0; index < values.size(); ++index)
        ini.WriteString(section, keyStem + QString::number(index), values[index]);
}

QStringList GroupNames(const PtzCommandSet& set) {
    QStringList names;
    for (const TC_Info& group : set.TCList)
        names.append(group.Name);
    return names;
}

QStringList SectionNames(const PtzCommandSet& set) {
    return QStringList{kDefaultSection, kCustomSection, kGroupSection} + GroupNames(set);
}

// The file ignores case and outer blanks, ends a name at `separator` and knows comments.
Status CheckName(const QString& name, const QStringList& taken, QChar separator) {
    const QString key = name.trimmed();
    if (taken.contains(key, Qt::CaseInsensitive))
        return Status::Failure(UiText(Text::TheNameAlreadyExists));
    if (key.isEmpty() || key != name || key.contains(separator) ||
        QStringLiteral(";#[").contains(key.front()))
        return Status::Failure(UiText(Text::TheValueIsInvalid) + ": " + name);
    return Status::Ok();
}

Status CheckNames(const QStringList& names, QChar separator) {
    for (int index = 0; index < names.size(); ++index) {
        if (Status checked = CheckName(names[index], names.first(index), separator); !checked)
            return checked;
    }
    return Status::Ok();
}

}  // namespace

QStringList PtzCommandSet::ActionNames() const {
    QStringList names;
    for (const DefaultPtzAction& action : kDefaultPtzActions)
        names.append(action.name);
    return names + CustomActions;
}

const TC_Info* PtzCommandSet::Group(int ptzType) const {
    return ptzType >= 1 && ptzType <= std::ssize(TCList) ? &TCList[ptzType - 1] : nullptr;
}

QString PtzCommandSet::CommandOfCode(int ptzType, int code) const {
    const TC_Info* group = Group(ptzType);
    const auto action = std::ranges::find(kDefaultPtzActions, code, &DefaultPtzAction::code);
    if (!group || action == kDefaultPtzActions.end())
        return {};
    return group->Commands.value(action - kDefaultPtzActions.begin());
}

QString PtzCommandSet::CommandOfCustomAction(int ptzType, const QString& name) const {
    const TC_Info* group = Group(ptzType);
    const qsizetype position = CustomActions.lastIndexOf(name);
    return group && position >= 0 ? group->Commands.value(kDefaultPtzActions.size() + position) : QString();
}

Status PtzCommandSet::AddCustomAction(const QString& name) {
    if (Status checked = CheckName(name, ActionNames(), kKeyEnd); !checked)
        return checked;
    CustomActions.append(name);
    for (TC_Info& group : TCList)
        group.Commands.append(QString());
    return Status::Ok();
}

Status PtzCommandSet::AddGroup(const QString& name) {
    if (Status checked = CheckName(name, SectionNames(*this), kSectionEnd); !checked)
        return checked;
    TCList.push_back({name, QStringList(ActionNames().size())});
    return Status::Ok();
}

void PtzCommandSet::RemoveCustomAction(int position) {
    CustomActions.removeAt(position);
    for (TC_Info& group : TCList)
        group.Commands.removeAt(kDefaultPtzActions.size() + position);
}

void PtzCommandSet::SwapCustomActions(int a, int b) {
    CustomActions.swapItemsAt(a, b);
    for (TC_Info& group : TCList)
        group.Commands.swapItemsAt(kDefaultPtzActions.size() + a, kDefaultPtzActions.size() + b);
}

Status WriteDefaultTCConfig(const QString& folder) {
    return QFile::exists(FilePath(folder)) ? Status::Ok() : SaveTCConfig(folder, {});
}

PtzCommandSet LoadTCConfig(const QString& folder) {
    const IniFile ini = IniFile::Load(FilePath(folder));
    PtzCommandSet set{.CustomActions = ReadList(ini, kCustomSection)};
    for (const QString& name : ReadList(ini, kGroupSection)) {
        TC_Info& group = set.TCList.emplace_back(TC_Info{name});
        for (const QString& action : set.ActionNames())
            group.Commands.append(ini.ReadString(name, action));
    }
    return set;
}

Status SaveTCConfig(const QString& folder, const PtzCommandSet& set) {
    const QStringList actions = set.ActionNames();
    for (const Status& checked : {CheckNames(actions, kKeyEnd), CheckNames(SectionNames(set), kSectionEnd)}) {
        if (!checked)
            return checked;
    }

    IniFile ini;
    WriteList(ini, kDefaultSection, "Act", actions.first(kDefaultPtzActions.size()));
    WriteList(ini, kCustomSection, "Act", set.CustomActions);
    WriteList(ini, kGroupSection, "TC", GroupNames(set));
    for (const TC_Info& group : set.TCList) {
        for (int index = 0; index < actions.size(); ++index)
            ini.WriteString(group.Name, actions[index], group.Commands.value(index));
    }
    return ini.Save(FilePath(folder)) ? Status::Ok()
                                      : Status::Failure("Unable to write to " + FilePath(folder));
}

}  // namespace kelvo
