#pragma once

// The language of the user interface. Every English text passes through
// juce::translate with itself as the key; help texts use "help." keys with an
// English fallback (translateOr). Ten translations are built into the
// program; the editor installs one per construction from the "uiLanguage"
// setting, and the mappings are process-wide (in a plug-in host the latest
// editor wins). Installation runs on the message thread; translation is safe
// from any thread (JUCE locks its mappings).

#include <juce_core/juce_core.h>

#include <functional>

namespace UiLanguage
{
/** Reads an environment variable; nullptr when it is not set. */
using EnvironmentLookup = std::function<const char* (const char*)>;

/** The real environment (std::getenv). */
const char* readProcessEnvironment (const char* name);

/** ::localeLanguageCode (foundation) of the process environment by default. */
juce::String localeLanguageCode (const EnvironmentLookup& environment = readProcessEnvironment);

/** ::resolveUiLanguage (foundation): maps the setting to "de", "es", "fr",
    "it", "nl", "pl", "pt", "ja", "ru", "uk" or "en". Explicit codes compare
    exactly; "auto" follows the locale. */
juce::String resolveUiLanguage (const juce::String& setting,
                                const EnvironmentLookup& environment = readProcessEnvironment);

/** Resolves the setting, installs its built-in text (or no mappings for
    English) and records the code as the current language. */
void installTranslations (const juce::String& setting,
                          const EnvironmentLookup& environment = readProcessEnvironment);

/** Installs a LocalisedStrings text with case-insensitive keys; an empty text
    changes nothing. */
void setLocalisedStringsFromText (const juce::String& text);

/** The code installed last; "en" before the first installation. */
juce::String currentUiLanguage();

/** The decimal sign of a language: "," where the language writes one
    (German, Spanish, French, Italian, Dutch, Polish, Portuguese, Russian,
    Ukrainian), "." in English and Japanese. */
juce::juce_wchar decimalSignOf (const juce::String& code);

/** The decimal sign of the language installed last. */
juce::juce_wchar decimalSign();

/** The built-in translation text of a code, empty for English or an unknown code. */
juce::String builtInText (const juce::String& code);

/** The ten codes with built-in texts (translatedUiLanguages). */
const juce::StringArray& translatedCodes();
} // namespace UiLanguage

/** The current mapping of the key, or the fallback when it has none. */
juce::String translateOr (const char* key, const char* englishFallback);
