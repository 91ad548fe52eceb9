/*
 * Reads and writes the browser's settings as members of the root object kept by CorvaneSettings,
 * and works out the language of the interface. Getters go through editorValue, which loads the
 * root anew on every call, and then limit or normalise what they find; setters change the root
 * through CorvaneSettings::update. Nothing is cached here. The language functions at the end work
 * only on the text and the environment function they are given: getUiLanguage may answer "auto",
 * which resolveUiLanguage turns into a real code.
 */
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/VarNumbers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
/** The stored member, or the default when the key is absent. A present null
    stays null: it converts to 0, false or the empty text, not the default. */
juce::var editorValue (const CorvaneSettings& settings, const char* key, const juce::var& fallback = {})
{
    // The local var holds a reference to the root object, so the object stays alive while its
    // member is read. A root that is no object gives the fallback, like an absent key.
    const auto root = settings.load();
    const juce::Identifier id (key);
    auto* object = root.getDynamicObject();
    return object != nullptr && object->hasProperty (id) ? object->getProperty (id) : fallback;
}

/** Clamped as a double; what does not convert to a number (NaN) takes the
    lower bound. */
double clampedNumber (const juce::var& v, double lo, double hi)
{
    const auto d = VarNumbers::doubleOr (v, lo);
    // The NaN test has to come before jlimit: NaN compares false with both bounds and would pass
    // through unchanged.
    return std::isnan (d) ? lo : juce::jlimit (lo, hi, d);
}

/** A huge value clamps instead of wrapping; what is no number (NaN) takes
    the lower bound. */
int editorInt (const CorvaneSettings& settings, const char* key, int fallback, int lo, int hi)
{
    // With the limits of browseLeftPanelWidth, an absent key gives 184, a stored 50 gives 120 and
    // a stored 5000 gives 2000.
    return VarNumbers::clampedInt (editorValue (settings, key, fallback), lo, hi, lo);
}

// Uses the conversion of juce::var, so a stored number other than 0 reads as true.
bool editorFlag (const CorvaneSettings& settings, const char* key, bool fallback)
{
    return (bool) editorValue (settings, key, fallback);
}

// A stored number comes back as its text. Callers that accept only certain words have to normalise
// the result themselves.
juce::String editorText (const CorvaneSettings& settings, const char* key, const juce::String& fallback)
{
    return editorValue (settings, key, fallback).toString();
}

// Sets this one member and leaves the others alone. The lambda captures by reference, so it relies
// on update calling it before it returns.
void setEditorMember (const CorvaneSettings& settings, const char* key, const juce::var& value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}

// Stands for "no limit" as a bound. Its negative is one above the lowest int, which is why
// getActiveBrowseTab subtracts 1 to cover the full range.
constexpr int editorAnyInt = std::numeric_limits<int>::max();

// Compared with case, so "topdown" becomes "BottomUp" like any other unknown text.
juce::String normalisedVoiceDirection (const juce::String& text)
{
    return text == "TopDown" || text == "PitchRange" ? text : juce::String ("BottomUp");
}

// Unlike the voice direction, this ignores case and outer spaces: " MidiStack " becomes
// "midistack", and everything else "browser".
juce::String normalisedFollowSource (const juce::String& text)
{
    return text.trim().toLowerCase() == "midistack" ? juce::String ("midistack") : juce::String ("browser");
}

// The result has exactly splitInstrumentCount entries, whatever comes in. Missing entries, or a
// null pointer for no array at all, give -1; surplus entries are dropped, and numbers are clamped,
// so 200 becomes 127.
juce::Array<int> splitInstruments (const juce::Array<juce::var>* entries)
{
    juce::Array<int> programs;
    for (int i = 0; i < BrowseSettings::splitInstrumentCount; ++i)
        programs.add (entries != nullptr && i < entries->size() ? VarNumbers::clampedInt ((*entries)[i], -1, 127, -1) : -1);
    return programs;
}

/** The reading rule of "drawerTabOrder"; nullopt for anything it refuses. */
std::optional<std::array<int, 10>> parseDrawerTabOrder (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    std::array<int, 10> order {};
    std::array<bool, 10> seen {};
    int count = 0;
    // Tokens are split at every comma, so an empty token (leading, trailing
    // or doubled comma) fails like any token that is not a single digit.
    for (const auto& token : juce::StringArray::fromTokens (text, ",", {}))
    {
        // Testing count first refuses an eleventh token before anything is written to the arrays.
        if (count == 10 || token.length() != 1 || ! juce::CharacterFunctions::isDigit (token[0]))
            return std::nullopt;
        const int id = token[0] - '0';
        // Refusing repeats means that ten accepted tokens are a full permutation of 0 to 9.
        if (seen[(size_t) id])
            return std::nullopt;
        seen[(size_t) id] = true;
        order[(size_t) count++] = id;
    }

    // Fewer than ten: exactly the first n ids, then the others in order.
    for (int id = 0; id < count; ++id)
        if (! seen[(size_t) id])
            return std::nullopt;
    // Completes a short list: "2,0,1" becomes 2,0,1,3,4,5,6,7,8,9. "0,5" does not get this far,
    // because two tokens have to be the ids 0 and 1.
    for (int id = count; id < 10; ++id)
        order[(size_t) id] = id;
    return order;
}
} // namespace

namespace BrowseSettings
{
//==============================================================================
int getLeftPanelWidth (const CorvaneSettings& s) { return editorInt (s, "browseLeftPanelWidth", 184, 120, 2000); }
// The setter clamps to the same limits as the getter, so a stored width reads back unchanged. The
// limits stand in both places and have to be changed together; the other clamped pairs below work
// the same way.
void setLeftPanelWidth (const CorvaneSettings& s, int w) { setEditorMember (s, "browseLeftPanelWidth", juce::jlimit (120, 2000, w)); }
// In thousandths: the default 400 is 40 percent, and the limits are 10 and 90 percent.
int getCollectionsSplitPermille (const CorvaneSettings& s) { return editorInt (s, "browseCollectionsSplitPermille", 400, 100, 900); }
void setCollectionsSplitPermille (const CorvaneSettings& s, int p) { setEditorMember (s, "browseCollectionsSplitPermille", juce::jlimit (100, 900, p)); }
int getInspectorWidth (const CorvaneSettings& s) { return editorInt (s, "browseInspectorWidth", 400, 330, 1200); }
void setInspectorWidth (const CorvaneSettings& s, int w) { setEditorMember (s, "browseInspectorWidth", juce::jlimit (330, 1200, w)); }

int getWindowWidth (const CorvaneSettings& s) { return editorInt (s, "browseWindowW", 880, minLogicalWidth, maxLogicalSize); }
int getWindowHeight (const CorvaneSettings& s) { return editorInt (s, "browseWindowH", 620, minLogicalHeight, maxLogicalSize); }
// Negative positions have to be allowed, since a monitor may lie to the left of or above the main
// one. An absent key gives -1, which cannot be told from a stored -1.
int getWindowX (const CorvaneSettings& s) { return editorInt (s, "browseWindowX", -1, -editorAnyInt, editorAnyInt); }
int getWindowY (const CorvaneSettings& s) { return editorInt (s, "browseWindowY", -1, -editorAnyInt, editorAnyInt); }

// Writes all four members in a single update, so that size and position change together. Only the
// size is clamped; the position is stored as given.
void setWindowBounds (const CorvaneSettings& s, int width, int height, int x, int y)
{
    s.update ([&] (juce::DynamicObject& root)
              {
                  root.setProperty ("browseWindowW", juce::jlimit (minLogicalWidth, maxLogicalSize, width));
                  root.setProperty ("browseWindowH", juce::jlimit (minLogicalHeight, maxLogicalSize, height));
                  root.setProperty ("browseWindowX", x);
                  root.setProperty ("browseWindowY", y);
              });
}

// An absent key gives 1.0, but a stored value that is no number gives the lower bound 0.5.
float getUiScaleFactor (const CorvaneSettings& s) { return (float) clampedNumber (editorValue (s, "uiScaleFactor", 1.0), 0.5, 2.0); }
void setUiScaleFactor (const CorvaneSettings& s, float scale) { setEditorMember (s, "uiScaleFactor", (double) juce::jlimit (0.5f, 2.0f, scale)); }
// Can return "auto", which is a setting and not a language; resolveUiLanguage makes a language
// code of it.
juce::String getUiLanguage (const CorvaneSettings& s) { return normalizeUiLanguage (editorText (s, "uiLanguage", "auto")); }

bool getLeftCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseLeftCollapsed", false); }
void setLeftCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseLeftCollapsed", v); }
bool getCollectionsCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseCollectionsCollapsed", false); }
void setCollectionsCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseCollectionsCollapsed", v); }
bool getFoldersCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseFoldersCollapsed", false); }
void setFoldersCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseFoldersCollapsed", v); }
bool getInspectorCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseInspectorCollapsed", false); }
void setInspectorCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseInspectorCollapsed", v); }
bool getToolHeaderCollapsed (const CorvaneSettings& s) { return editorFlag (s, "browseToolHeaderCollapsed", false); }
void setToolHeaderCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseToolHeaderCollapsed", v); }

bool getDrawerCollapsed (const CorvaneSettings& s) { return editorFlag (s, "drawerCollapsed", false); }
void setDrawerCollapsed (const CorvaneSettings& s, bool v) { setEditorMember (s, "drawerCollapsed", v); }
// The range 0 to 9 is that of the ids in the drawer tab order.
int getDrawerActiveTab (const CorvaneSettings& s) { return editorInt (s, "drawerActiveTab", 0, 0, 9); }
void setDrawerActiveTab (const CorvaneSettings& s, int tab) { setEditorMember (s, "drawerActiveTab", juce::jlimit (0, 9, tab)); }

// Takes the stored order whole or not at all: an absent key reads as empty text, which the parser
// refuses like a damaged list, and either way the default order is returned.
std::array<int, 10> getDrawerTabOrder (const CorvaneSettings& s)
{
    return parseDrawerTabOrder (editorText (s, "drawerTabOrder", {})).value_or (defaultDrawerTabOrder);
}

// The array has to hold each id from 0 to 9 once. It is written as given, and the getter answers
// any other content with the default order.
void setDrawerTabOrder (const CorvaneSettings& s, const std::array<int, 10>& order)
{
    juce::StringArray parts;
    for (auto id : order)
        parts.add (juce::String (id));
    setEditorMember (s, "drawerTabOrder", parts.joinIntoString (","));
}

int getBrowseCenterTab (const CorvaneSettings& s) { return editorInt (s, "browseCenterTab", 0, 0, 1); }
void setBrowseCenterTab (const CorvaneSettings& s, int tab) { setEditorMember (s, "browseCenterTab", juce::jlimit (0, 1, tab)); }
// The mode is free text on both sides; neither the getter nor the setter checks it against known
// modes.
juce::String getGalaxyViewMode (const CorvaneSettings& s) { return editorText (s, "galaxyViewMode", "galaxy"); }
void setGalaxyViewMode (const CorvaneSettings& s, const juce::String& mode) { setEditorMember (s, "galaxyViewMode", mode); }

juce::String getTableHeaderState (const CorvaneSettings& s) { return editorText (s, "browseTableHeaderV3", {}); }
void setTableHeaderState (const CorvaneSettings& s, const juce::String& state) { setEditorMember (s, "browseTableHeaderV3", state); }
// The value is handed over as stored, without a check of its shape. An absent key gives a void
// var, so the caller has to cope with that as well as with a value of another type.
juce::var getBrowseColumnFilters (const CorvaneSettings& s) { return editorValue (s, "browseColumnFilters"); }
void setBrowseColumnFilters (const CorvaneSettings& s, const juce::var& filters) { setEditorMember (s, "browseColumnFilters", filters); }
juce::var getBatchRenameSettings (const CorvaneSettings& s) { return editorValue (s, "batchRename"); }
void setBatchRenameSettings (const CorvaneSettings& s, const juce::var& state) { setEditorMember (s, "batchRename", state); }

double getBrowseVariationsTemperature (const CorvaneSettings& s)
{
    return clampedNumber (editorValue (s, "browseVariationsTemperature", 1.0), 0.5, 1.5);
}

void setBrowseVariationsTemperature (const CorvaneSettings& s, double t)
{
    // clampedNumber and not a plain jlimit, so that NaN is stored as 0.5 and never reaches the
    // settings.
    setEditorMember (s, "browseVariationsTemperature", clampedNumber (t, 0.5, 1.5));
}

// The default is also the lower limit, so an absent key and a value that is no number both give 2.
int getBrowseSplitVoiceCount (const CorvaneSettings& s) { return editorInt (s, "browseSplitVoiceCount", 2, 2, 5); }
void setBrowseSplitVoiceCount (const CorvaneSettings& s, int voices) { setEditorMember (s, "browseSplitVoiceCount", juce::jlimit (2, 5, voices)); }

juce::String getBrowseSplitVoiceDirection (const CorvaneSettings& s)
{
    return normalisedVoiceDirection (editorText (s, "browseSplitVoiceDirection", "BottomUp"));
}

void setBrowseSplitVoiceDirection (const CorvaneSettings& s, const juce::String& direction)
{
    // Normalised before storing as well as after reading, so an unknown direction is written as
    // "BottomUp" and not kept.
    setEditorMember (s, "browseSplitVoiceDirection", normalisedVoiceDirection (direction));
}

juce::String getBrowseSplitDrumMap (const CorvaneSettings& s) { return editorText (s, "browseSplitDrumMap", {}); }
void setBrowseSplitDrumMap (const CorvaneSettings& s, const juce::String& preset) { setEditorMember (s, "browseSplitDrumMap", preset); }

juce::Array<int> getBrowseSplitInstruments (const CorvaneSettings& s)
{
    // The array pointer belongs to the temporary var, which lives until the end of this whole
    // expression. Keeping the pointer in a local and using it in a later statement could leave it
    // dangling. For a value that is no array it is null, which gives -1 throughout.
    return splitInstruments (editorValue (s, "browseSplitInstruments").getArray());
}

void setBrowseSplitInstruments (const CorvaneSettings& s, const juce::Array<int>& programs)
{
    // The programs are wrapped as vars so that splitInstruments can apply the reading rule to
    // them. What is stored therefore has the full length and the clamped numbers, even when the
    // caller gives a shorter or longer list.
    juce::Array<juce::var> given;
    for (auto program : programs)
        given.add (program);
    juce::Array<juce::var> stored;
    for (auto program : splitInstruments (&given))
        stored.add (program);
    setEditorMember (s, "browseSplitInstruments", stored);
}

bool getChevronAttentionPulseSeen (const CorvaneSettings& s) { return editorFlag (s, "chevronAttentionPulseSeen", false); }
// Takes no value because the flag goes one way: once seen, it is only ever set to true here.
void setChevronAttentionPulseSeen (const CorvaneSettings& s) { setEditorMember (s, "chevronAttentionPulseSeen", true); }

//==============================================================================
int getActiveBrowseTab (const CorvaneSettings& s) { return editorInt (s, "activeBrowseTab", 0, -editorAnyInt - 1, editorAnyInt); }
void setActiveBrowseTab (const CorvaneSettings& s, int index) { setEditorMember (s, "activeBrowseTab", index); }
// Does not use editorInt, which would cut a 64-bit id down to the int range.
juce::int64 getLastBrowseFileId (const CorvaneSettings& s) { return VarNumbers::int64Or (editorValue (s, "lastBrowseFileId", 0), 0); }
void setLastBrowseFileId (const CorvaneSettings& s, juce::int64 id) { setEditorMember (s, "lastBrowseFileId", id); }

// With a fallback of true an absent key means on, so the setting is on until false is stored.
bool getBrowseShowCollectionCounts (const CorvaneSettings& s) { return editorFlag (s, "browseShowCollectionCounts", true); }
void setBrowseShowCollectionCounts (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseShowCollectionCounts", v); }
bool getShowSubfolderCounts (const CorvaneSettings& s) { return editorFlag (s, "showSubfolderCounts", true); }
void setShowSubfolderCounts (const CorvaneSettings& s, bool v) { setEditorMember (s, "showSubfolderCounts", v); }
bool getLargeLibraryCountTipShown (const CorvaneSettings& s) { return editorFlag (s, "largeLibraryCountTipShown", false); }
void setLargeLibraryCountTipShown (const CorvaneSettings& s) { setEditorMember (s, "largeLibraryCountTipShown", true); }
bool getShowEmptyFolders (const CorvaneSettings& s) { return editorFlag (s, "showEmptyFolders", true); }

juce::String getBrowseDrumMapSelectedMapping (const CorvaneSettings& s) { return editorText (s, "browseDrumMapSelectedMapping", {}); }
void setBrowseDrumMapSelectedMapping (const CorvaneSettings& s, const juce::String& m) { setEditorMember (s, "browseDrumMapSelectedMapping", m); }
juce::String getDrumMapTableLayout (const CorvaneSettings& s) { return editorText (s, "browseDrumMapTableLayout", {}); }
void setDrumMapTableLayout (const CorvaneSettings& s, const juce::String& layout) { setEditorMember (s, "browseDrumMapTableLayout", layout); }
bool getDrumMapHideUnused (const CorvaneSettings& s) { return editorFlag (s, "browseDrumMapHideUnused", false); }
void setDrumMapHideUnused (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseDrumMapHideUnused", v); }

bool getCollKeyExpanded (const CorvaneSettings& s) { return editorFlag (s, "browseCollKeyExpanded", false); }
void setCollKeyExpanded (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseCollKeyExpanded", v); }
bool getKeyShowMajor (const CorvaneSettings& s) { return editorFlag (s, "browseKeyShowMajor", false); }
void setKeyShowMajor (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseKeyShowMajor", v); }
bool getKeyShowMinor (const CorvaneSettings& s) { return editorFlag (s, "browseKeyShowMinor", false); }
void setKeyShowMinor (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseKeyShowMinor", v); }
bool getCollTempoExpanded (const CorvaneSettings& s) { return editorFlag (s, "browseCollTempoExpanded", false); }
void setCollTempoExpanded (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseCollTempoExpanded", v); }
bool getCollGenreExpanded (const CorvaneSettings& s) { return editorFlag (s, "browseCollGenreExpanded", false); }
void setCollGenreExpanded (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseCollGenreExpanded", v); }
bool getCollFlexibleExpanded (const CorvaneSettings& s) { return editorFlag (s, "browseCollFlexibleExpanded", false); }
void setCollFlexibleExpanded (const CorvaneSettings& s, bool v) { setEditorMember (s, "browseCollFlexibleExpanded", v); }
juce::String getCollGroupOrder (const CorvaneSettings& s) { return editorText (s, "browseCollGroupOrder", {}); }
void setCollGroupOrder (const CorvaneSettings& s, const juce::String& order) { setEditorMember (s, "browseCollGroupOrder", order); }

bool getLoopPlaybackEnabled (const CorvaneSettings& s) { return editorFlag (s, "loopPlaybackEnabled", true); }
bool getAutoPlayEnabled (const CorvaneSettings& s) { return editorFlag (s, "autoPlayEnabled", false); }
void setAutoPlayEnabled (const CorvaneSettings& s, bool v) { setEditorMember (s, "autoPlayEnabled", v); }
bool getPianoRollSnapEnabled (const CorvaneSettings& s) { return editorFlag (s, "pianoRollSnapEnabled", true); }
void setPianoRollSnapEnabled (const CorvaneSettings& s, bool v) { setEditorMember (s, "pianoRollSnapEnabled", v); }
bool getPianoRollZoomGroupVisible (const CorvaneSettings& s) { return editorFlag (s, "pianoRollZoomGroupVisible", true); }
void setPianoRollZoomGroupVisible (const CorvaneSettings& s, bool v) { setEditorMember (s, "pianoRollZoomGroupVisible", v); }
bool getChangeTempoInMidiFile (const CorvaneSettings& s) { return editorFlag (s, "changeTempoInMidiFile", false); }
void setChangeTempoInMidiFile (const CorvaneSettings& s, bool v) { setEditorMember (s, "changeTempoInMidiFile", v); }

// Both directions normalise, so callers can compare the result with "browser" and "midistack"
// directly.
juce::String getAutoFollowSource (const CorvaneSettings& s) { return normalisedFollowSource (editorText (s, "autoFollowSource", "browser")); }
void setAutoFollowSource (const CorvaneSettings& s, const juce::String& source) { setEditorMember (s, "autoFollowSource", normalisedFollowSource (source)); }
bool getSearchLiveTyping (const CorvaneSettings& s) { return editorFlag (s, "searchLiveTyping", false); }
bool getAutoRevealToolTab (const CorvaneSettings& s) { return editorFlag (s, "autoRevealToolTab", true); }

juce::String getUsageConsent (const CorvaneSettings& s)
{
    const auto consent = editorText (s, "usageConsent", "unset");
    // Only the two exact words count as an answer. Other text, such as "Granted" with a capital,
    // reads as "unset", so a damaged value never passes for consent.
    return consent == "granted" || consent == "denied" ? consent : juce::String ("unset");
}
} // namespace BrowseSettings

// Compared exactly, so "DE" and "de_DE" both become "auto". The codes are those of
// translatedUiLanguages plus "auto" and "en"; a new translation has to be added to both lists, or
// its setting is lost here.
juce::String normalizeUiLanguage (const juce::String& value)
{
    for (const char* code : { "auto", "en", "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" })
        if (value == code)
            return value;
    return "auto";
}

// "en" is left out because the program's texts are English already; resolveUiLanguage falls back
// to it when nothing in this list fits.
const juce::StringArray& translatedUiLanguages()
{
    static const juce::StringArray codes { "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" };
    return codes;
}

// Takes the first variable that is set and keeps the part before the territory, character set or
// modifier: "de_AT.UTF-8" gives "de". "C.UTF-8" is cut to "C", which counts as English, as does
// having no variable set.
juce::String localeLanguageCode (const std::function<const char* (const char*)>& environment)
{
    // POSIX order of precedence. Not SystemStats::getUserLanguage: it returns
    // an English name and calls setlocale in what may be a host's process.
    juce::String value;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        // Calling an empty std::function would throw, so one is treated as an environment without
        // variables.
        const char* v = environment ? environment (name) : nullptr;
        // A variable that is set but empty counts as unset, so an empty LC_ALL lets LANG decide.
        if (v != nullptr && *v != 0)
        {
            value = juce::String::fromUTF8 (v);
            break;
        }
    }
    // indexOfAnyOf gives -1 when none of the three characters occurs, and the value is then used
    // whole.
    const int cut = value.indexOfAnyOf ("_.@");
    const auto code = cut >= 0 ? value.substring (0, cut) : value;
    if (code.isEmpty() || code == "C" || code == "POSIX")
        return "en";
    return code;
}

juce::String resolveUiLanguage (const juce::String& setting, const std::function<const char* (const char*)>& environment)
{
    // An explicit setting never looks at the environment. The false asks for a match with case,
    // and "en" itself, not being in the list, arrives at "en" through the fallback.
    if (setting != "auto")
        return translatedUiLanguages().contains (setting, false) ? setting : juce::String ("en");

    const auto name = localeLanguageCode (environment);
    // Only the start has to match, in either case, so "DE" and "deu" both give "de". The list's
    // own spelling is returned, not the locale's; a language without a translation, such as "sv",
    // ends at "en".
    for (const auto& code : translatedUiLanguages())
        if (name.startsWithIgnoreCase (code))
            return code;
    return "en";
}
