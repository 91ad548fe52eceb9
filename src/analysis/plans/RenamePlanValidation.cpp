#include "analysis/plans/RenamePlanValidation.h"

#include "platform/LocaleIndependentText.h"

#include <set>

namespace detail
{
namespace
{
struct PlanEntry
{
    juce::String folder;
    juce::String currentName;
    bool willRename = false;

    juce::String keyOf (const juce::String& name) const { return folder + "/" + name; }
};

/** The folder and name of a plan path. An absolute path goes through
    juce::File, which drops "." and ".." elements, doubled and trailing
    separators, so that two spellings of one folder compare equal: otherwise
    "/lib//a.mid" would escape the checks against "/lib". Anything else is
    split as text (the File parser would resolve it against the working
    folder). */
PlanEntry splitPath (const juce::String& path)
{
    PlanEntry e;
    if (path.startsWithChar ('/'))
    {
        const juce::File file (path);
        e.folder = file.getParentDirectory().getFullPathName();
        e.currentName = file.getFileName();
        return e;
    }

    auto trimmed = path;
    while (trimmed.length() > 1 && trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);

    const auto slash = trimmed.lastIndexOfChar ('/');
    e.currentName = trimmed.substring (slash + 1);
    e.folder = slash > 0 ? trimmed.substring (0, slash) : juce::String();
    return e;
}

int initialStatus (const RenamePlanItem& item, const juce::String& currentName)
{
    if (! item.included)
        return RenamePlanStatus::excluded;
    if (item.newName == currentName)
        return RenamePlanStatus::unchanged;
    // ".." keeps a character before its last dot, but as a target it is the
    // parent folder.
    if (item.newName.upToLastOccurrenceOf (".", false, false).isEmpty() || item.newName == "..")
        return RenamePlanStatus::emptyName;
    if (item.newName.getNumBytesAsUTF8() >= 256)
        return RenamePlanStatus::nameTooLong;
    if (item.readOnly)
        return RenamePlanStatus::fileReadOnly;
    if (item.missing)
        return RenamePlanStatus::fileMissing;
    return RenamePlanStatus::willRename;
}
} // namespace
} // namespace detail

RenamePlanValidation validateRenamePlan (const std::vector<RenamePlanItem>& items,
                                         const ExistingNamesByFolder& existingNames)
{
    using corvane::platform::LocaleIndependentText;

    RenamePlanValidation result;
    result.checks.resize (items.size());

    std::vector<detail::PlanEntry> entries;
    entries.reserve (items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto e = detail::splitPath (items[i].path);
        e.willRename = items[i].included && items[i].newName != e.currentName;
        result.checks[i].status = detail::initialStatus (items[i], e.currentName);
        entries.push_back (std::move (e));
    }

    // Names used twice: exact names, so "Kick.mid" and "kick.mid" are two.
    std::map<juce::String, std::vector<size_t>> byTarget;
    for (size_t i = 0; i < items.size(); ++i)
        if (entries[i].willRename)
            byTarget[entries[i].keyOf (items[i].newName)].push_back (i);

    for (auto& [target, members] : byTarget)
        if (members.size() > 1)
            for (auto i : members)
                if (result.checks[i].status == RenamePlanStatus::willRename)
                    result.checks[i].status = RenamePlanStatus::nameUsedTwice;

    // Names that exist. Every file the plan renames leaves its current name,
    // even one whose own rename has a conflict: the plan then cannot run at
    // all, so the name is free whenever it does.
    std::set<juce::String> present;
    for (auto& [folder, names] : existingNames)
        for (auto& name : names)
            present.insert (folder + "/" + name);

    std::set<juce::String> leaving;
    for (auto& e : entries)
        if (e.willRename)
            leaving.insert (e.keyOf (e.currentName));

    for (size_t i = 0; i < items.size(); ++i)
    {
        auto& check = result.checks[i];
        if (! entries[i].willRename || check.status != RenamePlanStatus::willRename)
            continue;

        const auto target = entries[i].keyOf (items[i].newName);
        const bool freed = leaving.count (target) > 0;

        if (present.count (target) > 0 && ! freed)
        {
            check.status = RenamePlanStatus::nameExists;
            continue;
        }

        const bool caseOnly = LocaleIndependentText::toLowerCase (items[i].newName)
                              == LocaleIndependentText::toLowerCase (entries[i].currentName);
        check.targetFreedByPlan = freed || caseOnly;
    }

    for (auto& check : result.checks)
        if (RenamePlanStatus::isConflict (check.status))
            result.noConflicts = false;

    return result;
}
