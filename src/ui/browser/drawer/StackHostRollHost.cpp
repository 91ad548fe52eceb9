// StackHost: the MidiStack set menu the grid opens (save, save as, export,
// new, load and delete set files, and the sets folder), and the AutoSplit
// send of one file's parts into one stack column. Every closure holds a weak
// reference to the window and its destroyed flag, so an answer that comes
// after the window went does nothing. Message thread only.

#include "ui/browser/drawer/StackHost.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/stack/MasterStack.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/status/WindowStatusBar.h"

//==============================================================================
// The MidiStack set menu (the stack's grid opens it). Set files live in the data root's "sets" folder;
// the old "midi_stacks" folder is still offered for loading.

juce::File StackHost::currentStackSetFile() const
{
    // Built afresh from the stack's present name on every call, so nothing goes stale here. The
    // file need not exist, and an empty name gives just ".json", so callers test for what they
    // need.
    return getSetsFolder (getAppDataRoot()).getChildFile (ctx.processor.stack().getStackSetName() + ".json");
}
// Item ids and `listedPaths` belong together: the path at index i has the id firstListedSetItem +
// i. Whoever shows this menu must hand the same list to handleStackSetMenuResult, or an id would
// load another set.
juce::PopupMenu StackHost::buildStackSetMenu (juce::StringArray& listedPaths)
{
    const auto root = getAppDataRoot();
    const auto sets = StackSetTexts::listSets ({ getSetsFolder (root), root.getChildFile ("midi_stacks") });

    juce::PopupMenu menu;
    menu.addItem (saveSetItem, TRANS ("Save Set"));
    menu.addItem (saveSetAsItem, TRANS ("Save Set As..."));
    menu.addItem (exportSetItem, TRANS ("Export as MIDI..."));
    menu.addSeparator();
    menu.addItem (newSetItem, TRANS ("New Set"));
    menu.addItem (loadSetFileItem, TRANS ("Load Set..."));
    // Greyed out while the current set has no file on disk. The handler tests again, since the
    // file can vanish while the menu is open.
    menu.addItem (deleteSetItem, TRANS ("Delete Set..."), currentStackSetFile().existsAsFile());
    menu.addItem (openSetsFolderItem, TRANS ("Open Sets Folder"));
    menu.addSeparator();
    // The ids below count from the list's size, so paths left from an earlier call would shift
    // every id and text index.
    listedPaths.clear();
    const auto texts = StackSetTexts::loadItemTexts (sets);
    for (const auto& [key, path] : sets)
    {
        // Id and text both use the size before this path is added: the first set gets id 100 and
        // texts[0], the second 101 and texts[1]. Adding the path first would put both off by one.
        menu.addItem (firstListedSetItem + listedPaths.size(), texts[listedPaths.size()]);
        listedPaths.add (path);
    }
    return menu;
}
void StackHost::showStackSetMenu()
{
    juce::StringArray paths;
    auto menu = buildStackSetMenu (paths);
    menu.setLookAndFeel (&ctx.window.getLookAndFeel());
    // The call returns at once, so the closure takes its own copy of the paths. The chosen id is
    // then matched against the list the user saw, even if the folder has changed since. Item 0
    // means the menu was dismissed.
    menu.showMenuAsync (stackSetMenuOptions(),
                        [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                         paths] (int item) {
                            if (! flag->load() && safe != nullptr && item != 0)
                                safe->stack().handleStackSetMenuResult (item, paths);
                        });
}
juce::PopupMenu::Options StackHost::stackSetMenuOptions() const
{
    // The menu opens by its button, as a button's menu does; the window's
    // area stands in only while the grid has not been built.
    auto options = juce::PopupMenu::Options().withTargetScreenArea (ctx.window.getScreenBounds());
    if (midiStackGrid != nullptr)
    {
        auto& button = midiStackGrid->getToolbar().getSetMenuButton();
        options = options.withTargetComponent (&button).withTargetScreenArea (button.getScreenBounds());
    }
    return options;
}
// The switch finishes the items it names. The folder item, the load item and the listed sets pass
// through its default to the tests below it.
void StackHost::handleStackSetMenuResult (int item, const juce::StringArray& listedPaths)
{
    auto& stack = ctx.processor.stack();
    const auto setsFolder = getSetsFolder (getAppDataRoot());
    switch (item)
    {
        case saveSetItem:
            stack.saveStackSet();
            return;
        case saveSetAsItem:
        {
            // One text question at a time: while the slot is taken, a second request is dropped
            // and the open one keeps its text.
            if (ctx.overlays().textInputOverlaySlot != nullptr)
                return;
            auto overlay = std::make_unique<FileTextInputOverlay> (
                TRANS ("Save Set As"), TRANS ("Enter a name for the set:"), stack.getStackSetName(), TRANS ("Save"),
                [] (const juce::String&) { return juce::String(); }, false, juce::String());
            // The overlay owns this closure, so it is held only by a weak pointer here. It leaves
            // its modal state before the window check, so it closes even when nothing will be
            // saved.
            overlay->onSubmit = [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                                 self = juce::Component::SafePointer<juce::Component> (overlay.get())] (const juce::String& text) {
                if (self != nullptr)
                    self->exitModalState (1);
                if (flag->load() || safe == nullptr)
                    return;
                // The text is copied because the reference is good only during this callback. The
                // save that follows may put up an overwrite question of its own.
                postToWindowIfAlive (*safe.getComponent(),
                                     [text] (WindowContext& editor) { editor.stack().saveStackSetWithName (text); });
            };
            // Taken before the move below, which leaves `overlay` null. Focus is grabbed only
            // after showing, as a component that is not on screen cannot take it.
            auto* field = &overlay->getTextField();
            ctx.overlays().showOverlayInSlot (ctx.overlays().textInputOverlaySlot, std::move (overlay));
            field->grabKeyboardFocus();
            field->selectAll();
            return;
        }
        case newSetItem:
            stack.newEmptyStackSet();
            stackSetReplaced();
            return;
        case exportSetItem:
            stack.exportStackToMidi();
            return;
        case deleteSetItem:
        {
            const auto file = currentStackSetFile();
            // The name is tested too, because an empty one would point at a file called ".json".
            if (stack.getStackSetName().isEmpty() || ! file.existsAsFile())
                return;
            // The closure keeps the file the question named, so a change of the set's name before
            // the answer cannot turn the deletion to another file.
            ctx.overlays().showConfirmOverlay (TRANS ("Delete Set"), StackSetTexts::deleteSetQuestion (file), TRANS ("Delete"),
                                [safe = WindowRef (ctx), flag = ctx.destroyedFlag, file] {
                                    if (flag->load() || safe == nullptr)
                                        return;
                                    // Removed by other means meanwhile: only the file step is skipped.
                                    if (file.existsAsFile())
                                        file.deleteFile();
                                    safe->processor.stack().newEmptyStackSet();
                                    safe->stack().stackSetReplaced();
                                });
            return;
        }
        default:
            break;
    }
    if (item == openSetsFolderItem)
    {
        // Made first so that there is a folder to reveal before any set was saved; an existing
        // folder is left as it is.
        setsFolder.createDirectory();
        revealPathInFileManagerOrSay (setsFolder.getFullPathName(), &ctx.window);
        return;
    }
    if (item == loadSetFileItem)
    {
        auto chooser = std::make_shared<juce::FileChooser> (TRANS ("Load MidiStack Set"), setsFolder, "*.json");
        // The closure holds the shared pointer to keep the chooser alive after this function
        // returns; destroying it would end the dialog. A cancelled dialog gives an empty File.
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                               chooser] (const juce::FileChooser& fc) {
                                  const auto file = fc.getResult();
                                  if (flag->load() || safe == nullptr || file == juce::File())
                                      return;
                                  if (safe->processor.stack().loadStackSet (file))
                                      safe->stack().stackSetReplaced();
                              });
        return;
    }
    // Item 102 gives index 2, the third listed path. An unknown id such as 8 gives -92 and fails
    // the range test before any load is tried.
    const int index = item - firstListedSetItem;
    if (index >= 0 && index < listedPaths.size() && stack.loadStackSet (juce::File (listedPaths[index])))
        stackSetReplaced();
}
void StackHost::saveStackSetWithName (const juce::String& typed)
{
    // Cleaned before the path is built, so the existence test and the save use the same name. If
    // nothing is left of it, nothing is saved.
    const auto name = StackSetTexts::cleanUserGivenName (typed);
    if (name.isEmpty())
        return;
    auto& stack = ctx.processor.stack();
    const auto target = getSetsFolder (getAppDataRoot()).getChildFile (name + ".json");
    // Saving over the current set needs no question. exists() also counts a folder of that name.
    // JUCE compares paths without regard to case on Windows and macOS, so "bass" there matches a
    // current set "Bass".
    if (! target.exists() || target == currentStackSetFile())
    {
        stack.saveStackSetAs (name);
        return;
    }
    ctx.overlays().showConfirmOverlay (TRANS ("Save Set As"), TRANS ("Overwrite existing set?"), TRANS ("Overwrite"),
                        [safe = WindowRef (ctx), flag = ctx.destroyedFlag, name] {
                            if (! flag->load() && safe != nullptr)
                                safe->processor.stack().saveStackSetAs (name);
                        });
}

//==============================================================================
// AutoSplit: the parts of one file into one stack column.

void StackHost::sendAutoSplitToStack (const std::vector<StackSetTexts::SplitPart>& parts,
                                                const std::vector<int>& rows, int tempo, const juce::String& key,
                                                double lengthBeats, bool keyShiftBaked)
{
    auto& stack = ctx.processor.stack();
    const auto plan = StackSetTexts::planAutoSplitSend (parts, rows, stack.getStackRowLabels());
    // With no part left to send, it ends here without a log line or a notice.
    if (plan.records.empty())
        return;

    std::vector<AutoSplitPart> sends;
    for (const auto& record : plan.records)
        sends.push_back ({ record.path, record.row });
    // All parts go in one call, which answers with a single status and column for the lot. Status
    // 0 means they were placed, and only then is the grid refreshed; the notice appears either
    // way.
    const auto result = stack.autoSplitIntoStack (sends, tempo, key, lengthBeats, keyShiftBaked);
    CorvaneLog::log ("AutoSplit: send " + juce::String ((int) sends.size()) + " parts -> status="
                     + juce::String (result.status) + " column=" + juce::String (result.column));
    if (result.status == 0)
        refreshMidiStackGrid();
    ctx.statusBar().showStatusNotice (StackSetTexts::autoSplitSendNotice (result.status, result.column, plan).text);
}
void StackHost::sendWholeFileToStack (const CorvaneDatabase::FileRecord& record, int row)
{
    auto& stack = ctx.processor.stack();
    // `row` is only the wish; result.row is what the notice uses, since the file may land in
    // another row.
    const auto result = stack.sendPartToStack (row, juce::File (record.filePath), record.id, record.tempo, record.key);
    if (result.status == 0)
        stackSetReplaced();
    else
        CorvaneLog::log ("AutoSplit: single-part send failed, stackFull=" + juce::String (result.status == 1 ? 1 : 0));
    // The label is looked up whatever the status, so the row is limited to 0..3 first: a row of -1
    // would read label 0.
    const auto labels = stack.getStackRowLabels();
    ctx.statusBar().showStatusNotice (
        StackSetTexts::singlePartSendNotice (result.status, labels[juce::jlimit (0, 3, result.row)]).text);
}
