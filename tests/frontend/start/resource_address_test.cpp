/*
 * Checks how addresses under the default base are moved to the server's resource address, and when
 * they are left alone. A rewrite is stored under its id and wins over a later resource address
 * until Flush empties the cache.
 */
#include "frontend/start/resource_address.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

const std::string kBase = ResourceAddress::kDefaultBase;

TEST(ResourceAddress, RewritesUnderTheDefaultBaseOnceAndOnlyToAUsableAddress) {
  engine::testing::TestWorld world;
  // The first row's address ends in a slash and the second's does not; both must join with exactly
  // one.
  const struct {
    const char* label;
    std::string id;
    std::optional<std::string> resourceUrl;
    std::string expected;
    bool cached;
  } cases[] = {
      {"a file under the base", kBase + "/charts/a.json", "http://127.0.0.1:9/resources/",
       "http://127.0.0.1:9/resources/charts/a.json", true},
      {"https anywhere", kBase + "/catalog.json", "https://cdn.example.org/res",
       "https://cdn.example.org/res/catalog.json", true},
      {"not http: never rewritten", "charts/a.json", "http://127.0.0.1:9/resources/", "charts/a.json", false},
      {"no resource address", kBase + "/b.json", std::nullopt, kBase + "/b.json", false},
      {"an empty resource address", kBase + "/b.json", "", kBase + "/b.json", false},
      {"plain http off loopback", kBase + "/b.json", "http://cdn.example.org/res", kBase + "/b.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new object for each row, so the cached count is that row's alone: 1 after a rewrite, 0
    // when the id came back unchanged.
    ResourceAddress addresses;
    EXPECT_EQ(addresses.Rewrite(c.id, c.resourceUrl), c.expected);
    EXPECT_EQ(addresses.cached(), c.cached ? 1u : 0u);
  }
}

TEST(ResourceAddress, TheCacheHoldsUntilFlushed) {
  engine::testing::TestWorld world;
  ResourceAddress addresses;
  const std::string id = kBase + "/music/a.ogg";
  EXPECT_EQ(addresses.Rewrite(id, "http://127.0.0.1:1/r"), "http://127.0.0.1:1/r/music/a.ogg");
  EXPECT_EQ(addresses.Rewrite(id, "http://127.0.0.1:2/r"), "http://127.0.0.1:1/r/music/a.ogg") << "the cached rewrite";
  addresses.Flush();
  EXPECT_EQ(addresses.Rewrite(id, "http://127.0.0.1:2/r"), "http://127.0.0.1:2/r/music/a.ogg");
}

}  // namespace
}  // namespace qylvane
