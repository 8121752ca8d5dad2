#pragma once

#include "platform/graph/ClassFactory.h"
#include "platform/graph/Filter.h"

#include <functional>
#include <memory>
#include <span>

// One filter class a plugin library makes.
struct PluginClass {
    Guid ClassId;
    std::function<std::shared_ptr<Filter>()> Make;
};

// The classes of the library being built; each library defines it once.
std::span<const PluginClass> PluginClasses();
