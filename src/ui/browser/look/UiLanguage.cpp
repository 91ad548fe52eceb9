/*
 * Turns a language setting into a code, installs the matching built-in text as JUCE's process-wide
 * mappings and records the code. The decimal sign and currentUiLanguage answer from that record,
 * not from the mappings, so setLocalisedStringsFromText called alone changes the texts but neither
 * of them.
 */
#include "ui/browser/look/UiLanguage.h"

#include "CorvaneTranslations.h"
#include "foundation/userdata/BrowseEditorSettings.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace UiLanguage
{
namespace
{
// The code with the lock that guards it: a String must not be read while another thread assigns
// it.
struct CurrentLanguage
{
    std::mutex lock;
    juce::String code { "en" };
};

CurrentLanguage& currentLanguageRecord()
{
    static CurrentLanguage record;
    return record;
}

struct BuiltIn
{
    const char* code;
    const char* data;
    int size;
};

// English has no row, as its texts are the keys themselves.
const BuiltIn builtInTexts[] = {
    { "de", CorvaneTranslations::de_txt, CorvaneTranslations::de_txtSize },
    { "es", CorvaneTranslations::es_txt, CorvaneTranslations::es_txtSize },
    { "fr", CorvaneTranslations::fr_txt, CorvaneTranslations::fr_txtSize },
    { "it", CorvaneTranslations::it_txt, CorvaneTranslations::it_txtSize },
    { "nl", CorvaneTranslations::nl_txt, CorvaneTranslations::nl_txtSize },
    { "pl", CorvaneTranslations::pl_txt, CorvaneTranslations::pl_txtSize },
    { "pt", CorvaneTranslations::pt_txt, CorvaneTranslations::pt_txtSize },
    { "ja", CorvaneTranslations::ja_txt, CorvaneTranslations::ja_txtSize },
    { "ru", CorvaneTranslations::ru_txt, CorvaneTranslations::ru_txtSize },
    { "uk", CorvaneTranslations::uk_txt, CorvaneTranslations::uk_txtSize },
};
} // namespace

const char* readProcessEnvironment (const char* name)
{
    return std::getenv (name);
}

const juce::StringArray& translatedCodes() { return translatedUiLanguages(); }

juce::String localeLanguageCode (const EnvironmentLookup& environment) { return ::localeLanguageCode (environment); }

juce::String resolveUiLanguage (const juce::String& setting, const EnvironmentLookup& environment)
{
    // The leading :: is needed: without it the name would find this very function and call itself
    // without end.
    return ::resolveUiLanguage (setting, environment);
}

juce::String builtInText (const juce::String& code)
{
    for (const auto& entry : builtInTexts)
        if (code == entry.code)
            return juce::String::fromUTF8 (entry.data, entry.size);
    return {};
}

void setLocalisedStringsFromText (const juce::String& text)
{
    if (text.isEmpty())
        return;
    // JUCE takes ownership of the new object.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, true));
}

void installTranslations (const juce::String& setting, const EnvironmentLookup& environment)
{
    const auto code = resolveUiLanguage (setting, environment);
    // Clearing the mappings matters when another language was installed earlier; its texts would
    // otherwise stay.
    if (code == "en")
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    else
        setLocalisedStringsFromText (builtInText (code));

    auto& record = currentLanguageRecord();
    const std::lock_guard<std::mutex> guard (record.lock);
    record.code = code;
}

juce::juce_wchar decimalSignOf (const juce::String& code)
{
    // A code without a translation is treated like English: "de" gives a comma, "en", "ja" and an
    // unknown "xx" a point.
    return code == "en" || code == "ja" || ! translatedCodes().contains (code) ? '.' : ',';
}

juce::juce_wchar decimalSign() { return decimalSignOf (currentUiLanguage()); }

juce::String currentUiLanguage()
{
    auto& record = currentLanguageRecord();
    const std::lock_guard<std::mutex> guard (record.lock);
    // The copy is made before the guard lets go of the lock.
    return record.code;
}
} // namespace UiLanguage

juce::String translateOr (const char* key, const char* englishFallback)
{
    // Both texts are read as UTF-8 because juce::String's plain char constructor expects ASCII.
    return juce::translate (juce::String::fromUTF8 (key), juce::String::fromUTF8 (englishFallback));
}
