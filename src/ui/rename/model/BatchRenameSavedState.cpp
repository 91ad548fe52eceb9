/*
 * Converts the dialog's remembered choices to a settings object and back. Reading starts from a
 * default state and replaces it key by key, so both directions have to use the same key names. The
 * rules that tie one field to another are applied on reading only.
 */
#include "ui/rename/model/BatchRenameSavedState.h"

#include "analysis/plans/RenameOptionsJson.h"

int BatchRenameSavedState::readStoredWidth (const juce::var& state, const juce::Identifier& key, int fallback)
{
    const auto value = state.getProperty (key, {});
    if (! value.isInt() && ! value.isInt64())
        return fallback;
    // Compared as 64 bits before narrowing, so a huge stored number fails the range check instead
    // of wrapping into a plausible width. The automatic values fail it too and come back as the
    // fallback: a written -1 for previewOldWidth reads as -1 again.
    const auto number = (juce::int64) value;
    return number > 0 && number <= 4000 ? (int) number : fallback;
}

BatchRenameSavedState BatchRenameSavedState::fromVar (const juce::var& state)
{
    BatchRenameSavedState s;
    if (! state.isObject())
        return s;

    using CorvaneRename::Options;
    s.card = CorvaneRename::cardFromName (state.getProperty ("card", {}).toString(), Options::cardFileInfo);
    s.plainCard = CorvaneRename::cardFromName (state.getProperty ("plainCard", {}).toString(), Options::cardFileInfo);
    if (s.plainCard == Options::cardCustom)
        s.plainCard = Options::cardFileInfo;

    s.smart = CorvaneRename::optionsFromJson (state.getProperty ("smart", {}));
    const auto one = state.getProperty ("oneName", {});
    if (one.isString())
        s.oneName = one.toString();

    s.custom = CorvaneRename::optionsFromJson (state.getProperty ("custom", {}));
    s.custom.card = Options::cardCustom;
    // Both option sets share one order; smart must be read before this, and an order stored with
    // custom is overwritten.
    s.custom.infoOrder = s.smart.infoOrder;

    s.leftWidth = readStoredWidth (state, "leftWidth", 0);
    s.previewOldWidth = readStoredWidth (state, "previewOldWidth", -1);
    s.previewNoteWidth = readStoredWidth (state, "previewNoteWidth", -1);
    return s;
}

juce::var BatchRenameSavedState::toVar() const
{
    // Reference counted: the returned var keeps it alive, so nothing here deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("card", CorvaneRename::cardName (card));
    object->setProperty ("plainCard", CorvaneRename::cardName (plainCard));
    object->setProperty ("smart", CorvaneRename::optionsToJson (smart));
    object->setProperty ("oneName", oneName.value_or (juce::String()).trim());
    object->setProperty ("custom", CorvaneRename::optionsToJson (custom));
    object->setProperty ("leftWidth", leftWidth);
    object->setProperty ("previewOldWidth", previewOldWidth);
    object->setProperty ("previewNoteWidth", previewNoteWidth);
    return juce::var (object);
}
