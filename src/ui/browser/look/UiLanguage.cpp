#include "ui/browser/look/UiLanguage.h"

#include "CorvaneTranslations.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace UiLanguage
{
namespace
{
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

const juce::StringArray& translatedCodes()
{
    static const juce::StringArray codes { "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" };
    return codes;
}

juce::String localeLanguageCode (const EnvironmentLookup& environment)
{
    // POSIX order of precedence; an empty variable counts as unset. Not
    // SystemStats::getUserLanguage: it returns an English name and calls
    // setlocale in what may be a host's process.
    juce::String value;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* v = environment ? environment (name) : nullptr;
        if (v != nullptr && *v != 0)
        {
            value = juce::String::fromUTF8 (v);
            break;
        }
    }
    const int cut = value.indexOfAnyOf ("_.@");
    const auto code = cut >= 0 ? value.substring (0, cut) : value;
    if (code.isEmpty() || code == "C" || code == "POSIX")
        return "en";
    return code;
}

juce::String resolveUiLanguage (const juce::String& setting, const EnvironmentLookup& environment)
{
    if (setting != "auto")
        return translatedCodes().contains (setting, false) ? setting : juce::String ("en");

    const auto name = localeLanguageCode (environment);
    for (const auto& code : translatedCodes())
        if (name.startsWithIgnoreCase (code))
            return code;
    return "en";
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
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (text, true));
}

void installTranslations (const juce::String& setting, const EnvironmentLookup& environment)
{
    const auto code = resolveUiLanguage (setting, environment);
    if (code == "en")
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    else
        setLocalisedStringsFromText (builtInText (code));

    auto& record = currentLanguageRecord();
    const std::lock_guard<std::mutex> guard (record.lock);
    record.code = code;
}

juce::String currentUiLanguage()
{
    auto& record = currentLanguageRecord();
    const std::lock_guard<std::mutex> guard (record.lock);
    return record.code;
}
} // namespace UiLanguage

juce::String translateOr (const char* key, const char* englishFallback)
{
    return juce::translate (juce::String::fromUTF8 (key), juce::String::fromUTF8 (englishFallback));
}
