/*
 * Tests PrivateFactory, which loads a shared library and looks up a filter class in it. The first
 * test makes the pass-through filter from the test plugin and checks that it still works after the
 * factory is freed. The second test covers three loads that leave no class factory: each records a
 * failure reason, and each CreateInstance fails with E_FAIL and gives no filter.
 */
#include "platform/graph/MediaGuids.h"
#include "platform/graph/PrivateFactory.h"
#include "platform/graph/TransInPlaceFilter.h"

#include <gtest/gtest.h>

namespace
{

// The class the test plugin makes.
const Guid PluginClass = *Guid::FromString("{0D6C3B2A-1F4E-4A5B-8C7D-9E0F1A2B3C4D}");

} // namespace

TEST(PrivateFactory, CreatesFiltersFromALoadedLibrary)
{
    // GRAPH_TEST_PLUGIN is the path of the test plugin library.
    auto factory = PrivateFactory::Load(GRAPH_TEST_PLUGIN, PluginClass);
    ASSERT_TRUE(factory->HasLibrary());
    ASSERT_TRUE(factory->HasFactory());
    std::shared_ptr<Filter> filter;
    ASSERT_EQ(factory->CreateInstance(filter), S_OK);
    EXPECT_EQ(filter->ClassId(), PluginClass);
    EXPECT_EQ(filter->Name(), "Plugin Pass-through");
    // The made filter must expose the in-place transform interface, which the media type checks
    // below go through.
    auto *transform = filter->Query<TransInPlaceFilter>();
    ASSERT_NE(transform, nullptr);

    // The filter keeps its library loaded after the factory is freed.
    factory.reset();
    EXPECT_EQ(filter->PinCount(), 2u);
    MediaType video;
    video.majortype = MEDIATYPE_Video;
    // The plugin's input accepts a video major type and refuses audio.
    EXPECT_EQ(transform->Input()->CheckMediaType(video), S_OK);
    video.majortype = MEDIATYPE_Audio;
    EXPECT_EQ(transform->Input()->CheckMediaType(video), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST(PrivateFactory, LibrariesWithoutTheClassLeaveAnEmptyFactory)
{
    struct Case {
        const char *name;
        std::string path;
        Guid classId;
        bool library;
        const char *failure; // a part of the reason given
    };
    // First case: the library loads but has no factory for the class, and the reason names that
    // class id. Second case: the file is missing, so no library is loaded. Third case: a file that
    // exists but is not a library, and the reason names its path.
    const Case cases[] = {
        {"unknown class", GRAPH_TEST_PLUGIN, *Guid::FromString("{11111111-2222-3333-4444-555555555555}"),
         true, "no class factory for {11111111-2222-3333-4444-555555555555}"},
        {"missing library", "/nonexistent/LAV/LAVVideo.so", PluginClass, false, "No such file"},
        {"not a library", "/etc/hostname", PluginClass, false, "/etc/hostname"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto factory = PrivateFactory::Load(c.path, c.classId);
        EXPECT_EQ(factory->HasLibrary(), c.library);
        EXPECT_FALSE(factory->HasFactory());
        // Only a part of the reason is matched; the whole reason is printed when it does not
        // match.
        EXPECT_NE(factory->Failure().find(c.failure), std::string::npos) << factory->Failure();
        std::shared_ptr<Filter> filter;
        // A factory without a class fails to create and leaves the output pointer empty.
        EXPECT_EQ(factory->CreateInstance(filter), E_FAIL);
        EXPECT_FALSE(filter);
    }
}
