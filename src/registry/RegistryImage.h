#pragma once

// "registry.dat": the byte layout of the session registry file.
//
// Every Radude, Receiver and CorvaneMCP process maps this file MAP_SHARED and
// reads and writes it in place through the structs below, so these structs
// ARE the file format. All integers are little-endian (the only byte order we
// build for), text fields are fixed-size, zero-terminated UTF-8 (a writer
// stores at most size - 1 bytes and zero-fills the rest), times are
// milliseconds since 1970-01-01 UTC. Any change here needs a new layout
// version; the static_asserts pin every offset.
//
// File (50,734,056 bytes):
//
//   offset        size            content
//   0             16              header
//   16            128 x 396,352   Receiver slots, slot i at 16 + i * 396,352
//   50,733,072    8 x 112         Radude slots, slot k at 50,733,072 + k * 112
//   50,733,968    40              MIDI-input owner (instance token text)
//   50,734,008    40              maintenance owner (instance token text)
//   50,734,048    4               library change counter (u32)
//   50,734,052    4               unused, zero
//
// Header:
//   0   u32  magic 0x4376526D: the bytes "mRvC" on disk
//   4   u32  layout version 22
//   8   u32  change sequence: +1 after every change of ownership, binding,
//            row or owner fields
//   12  u32  live Receiver count: Receiver slots with the alive byte set
//
// Receiver slot (S = slot start, 396,352 bytes):
//   S+0        char[40]  uuid (saved with the DAW project)
//   S+40       char[32]  display name
//   S+72       char[40]  bound Radude session key, empty = unbound
//   S+112      char[40]  Receiver instance id (the running plug-in instance)
//   S+152      u8        alive, 1 = in use; 0 -> 1 only by compare-and-swap
//   S+153      7 bytes   padding
//   S+160      i64       heartbeat, ms; <= 0 = none yet
//   S+168      i32       assigned MidiStack row 0..3, -1 = none
//   S+172      i32       pid of the Receiver's host process
//   S+176      u32       snapshot state word (triple buffer, reset value 2)
//   S+180      4 bytes   padding
//   S+184      3 x 131,168  RowSnapshot buffers, buffer b at S + 184 + b * 131,168
//   S+393,688  i32       slot epoch: +1 on every claim, bind, unbind and reap
//   S+393,692  u32       live ring write counter
//   S+393,696  u32       live ring read counter
//   S+393,700  u32       live ring overflow flag
//   S+393,704  u32       live stream generation
//   S+393,708  256 x 8   live ring entries (events and block stamps, LiveEventRing.h)
//   S+395,756  4 bytes   padding
//   S+395,760  i64       staged command generation, 0 = none
//   S+395,768  i64       loaded command generation (Receiver's acknowledgement)
//   S+395,776  i64       active command generation
//   S+395,784  i32       command kind: 1 load and play, 2 stop
//   S+395,788  i32       launch mode 0..3, reset value 3
//   S+395,792  char[512] clip file path
//   S+396,304  i64       library id of the clip's file, reset value -1
//   S+396,312  f64       playback speed 0.25..4, reset value 1.0
//   S+396,320  u8        loop, reset value 1
//   S+396,321  u8        loop region enabled
//   S+396,322  6 bytes   padding
//   S+396,328  f64       region start 0..1
//   S+396,336  f64       region end 0..1, reset value 1.0
//   S+396,344  u8        clip flag A
//   S+396,345  u8        clip flag B
//   S+396,346  6 bytes   padding
//
// Radude slot (M = slot start, 112 bytes):
//   M+0    char[40]  session key (32 lower-case hex characters)
//   M+40   char[40]  instance token (the running Radude instance)
//   M+80   u8        alive, 0 -> 1 only by compare-and-swap
//   M+81   7 bytes   padding
//   M+88   i64       heartbeat, ms, written at claim and every 1000 ms
//   M+96   i32       pid
//   M+100  4 bytes   padding
//   M+104  u64       process creation time as the operating system reports
//                    it, to recognise a reused pid; on Linux the kernel's
//                    start time of the process in clock ticks since boot
//                    (the same value in every process, unlike anything
//                    derived from the wall clock); 0 = unknown
//
// A freshly created file is zero except the magic, the version and the
// snapshot state word (2) of every Receiver slot. The reset values above are
// written when a slot is claimed, unbound or reaped.
//
// Concurrency: everything is written under the registry lock except the
// snapshot state word and buffers, the live ring, the library change counter
// and the Receiver's lock-free peek at the staged generation. Fields that are
// read without the lock (alive, heartbeat, pid, row, epoch, ring counters,
// state word, generations, counters) are only ever accessed through
// registry/SharedWord.h.

#include "registry/LiveEventRing.h"
#include "registry/RowSnapshot.h"

#include <cstddef>
#include <cstdint>

namespace corvane::registry
{
constexpr uint32_t registryMagic = 0x4376526D;
constexpr uint32_t registryLayoutVersion = 22;
constexpr int64_t registryFileSize = 50734056;
constexpr int numReceiverSlots = 128;
constexpr int numMasterSlots = 8;
constexpr int64_t receiverLivenessWindowMs = 10000;

struct RegistryHeader
{
    uint32_t magic;
    uint32_t layoutVersion;
    uint32_t changeSequence;
    uint32_t liveReceiverCount;
};

struct ReceiverSlotImage
{
    char uuid[40];
    char displayName[32];
    char boundSessionKey[40];
    char instanceId[40];
    uint8_t alive;
    uint8_t padding153[7];
    int64_t heartbeatMs;
    int32_t assignedRow;
    int32_t pid;
    uint32_t snapshotState;
    uint8_t padding180[4];
    RowSnapshot snapshots[3];
    int32_t epoch;
    LiveRingArea liveRing;
    uint8_t padding395756[4];
    int64_t stagedGeneration;
    int64_t loadedGeneration;
    int64_t activeGeneration;
    int32_t commandKind;
    int32_t launchMode;
    char clipPath[512];
    int64_t libraryId;
    double speed;
    uint8_t loop;
    uint8_t loopRegionEnabled;
    uint8_t padding396322[6];
    double regionStart;
    double regionEnd;
    uint8_t clipFlagA;
    uint8_t clipFlagB;
    uint8_t padding396346[6];
};

struct MasterSlotImage
{
    char sessionKey[40];
    char instanceToken[40];
    uint8_t alive;
    uint8_t padding81[7];
    int64_t heartbeatMs;
    int32_t pid;
    uint8_t padding100[4];
    uint64_t processCreationTime;
};

struct RegistryFileImage
{
    RegistryHeader header;
    ReceiverSlotImage receivers[numReceiverSlots];
    MasterSlotImage masters[numMasterSlots];
    char midiInputOwner[40];
    char maintenanceOwner[40];
    uint32_t libraryChangeCounter;
    uint32_t unused;
};

static_assert (sizeof (RegistryHeader) == 16);

static_assert (offsetof (ReceiverSlotImage, displayName) == 40);
static_assert (offsetof (ReceiverSlotImage, boundSessionKey) == 72);
static_assert (offsetof (ReceiverSlotImage, instanceId) == 112);
static_assert (offsetof (ReceiverSlotImage, alive) == 152);
static_assert (offsetof (ReceiverSlotImage, heartbeatMs) == 160);
static_assert (offsetof (ReceiverSlotImage, assignedRow) == 168);
static_assert (offsetof (ReceiverSlotImage, pid) == 172);
static_assert (offsetof (ReceiverSlotImage, snapshotState) == 176);
static_assert (offsetof (ReceiverSlotImage, snapshots) == 184);
static_assert (offsetof (ReceiverSlotImage, epoch) == 393688);
static_assert (offsetof (ReceiverSlotImage, liveRing) == 393692);
static_assert (offsetof (ReceiverSlotImage, liveRing) + offsetof (LiveRingArea, entries) == 393708);
static_assert (offsetof (ReceiverSlotImage, stagedGeneration) == 395760);
static_assert (offsetof (ReceiverSlotImage, loadedGeneration) == 395768);
static_assert (offsetof (ReceiverSlotImage, activeGeneration) == 395776);
static_assert (offsetof (ReceiverSlotImage, commandKind) == 395784);
static_assert (offsetof (ReceiverSlotImage, launchMode) == 395788);
static_assert (offsetof (ReceiverSlotImage, clipPath) == 395792);
static_assert (offsetof (ReceiverSlotImage, libraryId) == 396304);
static_assert (offsetof (ReceiverSlotImage, speed) == 396312);
static_assert (offsetof (ReceiverSlotImage, loop) == 396320);
static_assert (offsetof (ReceiverSlotImage, loopRegionEnabled) == 396321);
static_assert (offsetof (ReceiverSlotImage, regionStart) == 396328);
static_assert (offsetof (ReceiverSlotImage, regionEnd) == 396336);
static_assert (offsetof (ReceiverSlotImage, clipFlagA) == 396344);
static_assert (offsetof (ReceiverSlotImage, clipFlagB) == 396345);
static_assert (sizeof (ReceiverSlotImage) == 396352);

static_assert (offsetof (MasterSlotImage, instanceToken) == 40);
static_assert (offsetof (MasterSlotImage, alive) == 80);
static_assert (offsetof (MasterSlotImage, heartbeatMs) == 88);
static_assert (offsetof (MasterSlotImage, pid) == 96);
static_assert (offsetof (MasterSlotImage, processCreationTime) == 104);
static_assert (sizeof (MasterSlotImage) == 112);

static_assert (offsetof (RegistryFileImage, receivers) == 16);
static_assert (offsetof (RegistryFileImage, masters) == 50733072);
static_assert (offsetof (RegistryFileImage, midiInputOwner) == 50733968);
static_assert (offsetof (RegistryFileImage, maintenanceOwner) == 50734008);
static_assert (offsetof (RegistryFileImage, libraryChangeCounter) == 50734048);
static_assert (sizeof (RegistryFileImage) == registryFileSize);
static_assert (alignof (RegistryFileImage) == 8, "the mapping is page-aligned, so every field keeps its natural alignment");
} // namespace corvane::registry
