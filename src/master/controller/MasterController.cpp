/*
 * Connects the MIDI controller adapter to the rest of the processor through closures: services for
 * the port and input ownership go in when the adapter is built, and action targets are filled in
 * right after. Controller actions then travel from the adapter to the stack or to the editor's
 * callbacks, and the pad lights get their state back through a snapshot of the stack. The closures
 * hold plain references to the context and this object, so the adapter must not outlive either.
 */
#include "master/controller/MasterController.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "controller/port/JuceMidiDevicePort.h"
#include "foundation/AppDataFolders.h"
#include "foundation/MidiBootstrap.h"
#include "master/MasterContext.h"
#include "master/stack/MasterStack.h"
#include "registry/SessionRegistry.h"

using corvane::controller::MidiInputAdapter;

namespace
{
// The adapter receives the port as a raw pointer, so the port has to exist before this call and
// stay until the adapter is gone.
MidiInputAdapter::Services makeServices (MasterContext& ctx, MidiDevicePort& port)
{
    MidiInputAdapter::Services services;
    services.port = &port;
    services.dataRoot = getAppDataRoot();
    // The instance token never changes, and the published registry pointer
    // is cleared only after this part is gone.
    services.claimInputOwnership = [&ctx] {
        auto* registry = ctx.registry.getRealTime();
        if (registry == nullptr)
        {
            ctx.callOnMessageThread ([&ctx] { ctx.registry.ensureSessionRegistry(); });
            return false;
        }
        return registry->claimMidiInputOwnership (ctx.registry.getInstanceToken());
    };
    // Without a registry there is no ownership to give back, so nothing is created just for the
    // release.
    services.releaseInputOwnership = [&ctx] {
        if (auto* registry = ctx.registry.getRealTime())
            registry->releaseMidiInputOwnership (ctx.registry.getInstanceToken());
    };
    services.isMidiServiceReady = [] { return MidiBootstrap::isReady(); };
    services.ensureMidiService = [] { MidiBootstrap::ensure(); };
    return services;
}
} // namespace

MasterController::MasterController (MasterContext& context)
    : ctx (context),
      port (std::make_unique<JuceMidiDevicePort>()),
      adapter (std::make_unique<MidiInputAdapter> (makeServices (context, *port)))
{
    // The stack is reached when an action fires (message thread), never here.
    auto& t = adapter->targets;
    t.playStackCell = [this] (int row, int col) { ctx.stack().playStackCell (row, col); };
    t.playStackColumn = [this] (int col) { ctx.stack().playStackColumn (col); };
    t.stopStack = [this] { ctx.stack().stopStack(); };
    t.setStackRowMuted = [this] (int row, bool muted) { ctx.stack().setStackRowMuted (row, muted); };
    t.setStackRowSoloed = [this] (int row, bool soloed) { ctx.stack().setStackRowSoloed (row, soloed); };
    t.getStackGridSnapshot = [this] { return takePadGridSnapshot(); };
    // The editor fills and clears these while it exists; read at call time.
    t.onMidiControllerAction = [this] (int32_t action) {
        // The callback is looked up on each action, so one set later is still found; while it is
        // empty, the action is dropped.
        if (auto& fn = ctx.notifications.onMidiControllerAction)
            fn (action);
    };
    t.onMidiControllerColumnFill = [this] (int col) {
        if (auto& fn = ctx.notifications.onMidiControllerColumnFill)
            fn (col);
    };
    t.onMidiControllerStackTrigger = [this] (int row, int col) {
        if (auto& fn = ctx.notifications.onMidiControllerStackTrigger)
            fn (row, col);
    };
}

MasterController::~MasterController()
{
    // Its timers stop for good only on the message thread.
    JUCE_ASSERT_MESSAGE_THREAD
    adapter.reset();
    port.reset();
}

void MasterController::start()
{
    // A processor made on a host's thread posts this; the adapter's flag
    // keeps it from reaching an adapter destroyed in the meantime.
    ctx.callOnMessageThread ([this, gone = adapter->destroyedFlag] {
        // The flag is captured by itself and tested before anything touches this, which may no
        // longer exist when the posted call runs.
        if (! gone->load())
            reloadMappings();
    });
}

void MasterController::reloadMappings()
{
    adapter->loadMappings();
    chooseSavedDevice();
}

void MasterController::chooseSavedDevice()
{
    if (! adapter->isInputDisabled())
        adapter->selectInputDevice (adapter->getDeviceIdentifier());
}

PadGridSnapshot MasterController::takePadGridSnapshot() const
{
    PadGridSnapshot s;
    // One picture is taken for the whole snapshot, so rows, cells and play mode all describe the
    // same moment.
    const auto picture = ctx.stack().takeStackPicture();
    const auto& model = picture.model;
    for (int r = 0; r < PadGridSnapshot::size; ++r)
    {
        auto& row = s.rows[(size_t) r];
        row.muted = model.isRowMuted (r);
        row.soloed = model.isRowSoloed (r);
        row.silenced = model.isRowSilenced (r);
        const int live = picture.liveColumn[(size_t) r];
        for (int c = 0; c < PadGridSnapshot::size; ++c)
        {
            auto& cell = s.cells[(size_t) r][(size_t) c];
            cell.state = model.cellAt (r, c).state;
            // A silenced row shows no playing cell: with column 5 live in row 2, only that cell is
            // marked, and none once the row is silenced.
            cell.playing = live == c && ! row.silenced;
        }
    }
    // The scope stored in the picture counts only while the stack is live; otherwise stopped is
    // reported. activeColumn is -1 in every scope but column.
    const int scope = picture.live ? picture.scope : (int) StackScope::stopped;
    s.playMode = scope;
    s.activeColumn = scope == StackScope::column ? picture.scopeColumn : -1;
    return s;
}
