#pragma once

// The token that tells whether a smart collection's stored membership and
// cached count still hold: it changes with the collection's definition, its
// id, its drum folders and the library content sequence. Callers store and
// compare it as opaque text. A pure function, safe on any thread.

#include "library/database/rules/FlexibleCollection.h"

#include <juce_core/juce_core.h>

/** The decimal text of String::hashCode64 over the four lines
    "seq=<sequence>", "fcId=<id>", "fc=<one-line JSON of the collection>" and
    "drums=<drum folders, sorted, joined by |>", joined by "\n". */
juce::String makeFlexibleCollectionSignature (juce::int64 sequence, const juce::String& collectionId,
                                              const FlexibleCollection& collection);
