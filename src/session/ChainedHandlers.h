#pragma once

#include <utility>

// Adds `added` after the handler already in `slot` (an action's published apply event), so the
// window's logic and its panels can both follow one action. UI thread only.
template <class Event, class Added> void ChainHandler(Event &slot, Added added)
{
    if (!slot) {
        slot = std::move(added);
        return;
    }
    slot = [first = std::move(slot), added = std::move(added)](const auto &...value) {
        first(value...);
        added(value...);
    };
}
