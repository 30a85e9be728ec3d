// The shop in the running game: buying and selecting looks with the wallet, the item labels and
// their return on the next visit, the preview, and the chosen look dressing the ball and the boy
// when a level starts.
#include <map>

#include "game/shop/Manager.h"
#include "platform/core/scene_loader.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

// Fixture for shop visits. It acts through harness commands, as a player would, and reads the
// three places where a purchase shows: the stored preferences, the wallet amount in the running
// game and the label texts in state().
class ShopTest : public GameTest {
 protected:
  // A shop visit with this much in the wallet (stored; the shop's coin counter loads it).
  void openShop(int coins) {
    // The coins must be stored before the scene loads, since the counter reads them then.
    run("pref-int coins " + std::to_string(coins) + "\nload ShopScene\nframes 2");
    // A failed ASSERT leaves this helper but not the test that called it, so later failures in the
    // same test may merely follow from this one.
    ASSERT_EQ(sceneName(), "ShopScene");
  }
  // Presses an item the way a player does: open its tab, then tap it.
  void buy(const std::string& tab, const std::string& handler) {
    // buy("Colours", "Grey") presses ShopTabs.ShowColours and then MatsShop.Grey. The tab has to
    // come first, because an item on a hidden tab cannot be pressed.
    run("press ShopTabs.Show" + tab + "\npress MatsShop." + handler);
  }
  // label("colorGrey") reads "ShopCoins.colorGreyText". It goes through state(), which clears the
  // log, so a test that needs the log has to read it before any label.
  std::string label(const std::string& stem) { return state()["labels"]["ShopCoins." + stem + "Text"]; }
  // The fallback is a number the shop tests do not store, so a missing key cannot pass for a
  // stored 0.
  int pref(const std::string& key, int fallback = -999) { return engine().prefs().getInt(key, fallback); }
  bool stored(const std::string& key) { return engine().prefs().hasKey(key); }
  std::map<std::string, PrefValue> prefs() { return engine().prefs().all(); }
  // The amount the running game holds, as opposed to the stored "coins"; a purchase has to change
  // both.
  int wallet() { return vars().MenuCoins.copyAllAmountOfCoins; }
  std::string log() {
    std::string all;
    // Kept in a variable because looping straight over state()["log"] would walk a part of a
    // temporary that is already destroyed. Reading the state also clears the log, so a second call
    // returns just what came since.
    Json s = state();
    for (auto& line : s["log"]) all += line.get<std::string>() + "\n";
    return all;
  }

  // The labels of a category, in catalogue order.
  std::vector<std::string> labelsOf(game::Category category) {
    std::vector<std::string> out;
    // A category is an unbroken stretch of the catalogue, given by its first position and its
    // length.
    game::CategoryRange r = game::rangeOf(category);
    Json all = state()["labels"];
    for (int i = r.first; i < r.first + r.count; ++i)
      out.push_back(all["ShopCoins." + game::labelKey(game::kItems[static_cast<size_t>(i)])]);
    return out;
  }
  // Every item label, by field name.
  Json shopLabels() {
    Json out = Json::object(), labels = state()["labels"];
    // The state also holds labels of other objects, such as MenuCoins.coinText, so the prefix
    // picks out the shop's own.
    for (auto& [key, text] : labels.items())
      if (key.rfind("ShopCoins.", 0) == 0) out[key] = text;
    return out;
  }
  // The stored counterpart of labelsOf(). The keys have no "ShopCoins." in front, and "(none)"
  // marks a text that was not stored.
  std::vector<std::string> storedLabelsOf(game::Category category) {
    std::vector<std::string> out;
    game::CategoryRange r = game::rangeOf(category);
    for (int i = r.first; i < r.first + r.count; ++i)
      out.push_back(
          engine().prefs().getString(game::labelKey(game::kItems[static_cast<size_t>(i)]), "(none)"));
    return out;
  }
};

// One non-free item of each category; the colour costs are cross-scene, the others the shop's own.
struct Purchase {
  // The ShopTabs name without its "Show".
  const char* tab;
  const char* handler;
  // The start of the item's key names: colorGrey leads to colorGreyCost, colorGreyPurchased,
  // colorGreySelected and the label colorGreyText.
  const char* stem;
  int price;
  const char* indexKey;
  // The item's position within its category, stored under indexKey once it is chosen. The free
  // item of each category is 0.
  int index;
};
const Purchase kPurchases[] = {
    {"Colours", "Grey", "colorGrey", 500, "ColorIndex", 1},
    {"Textures", "Wood", "textureWood", 1250, "TextureIndex", 1},
    {"Trails", "RedTrail", "trailRed", 1000, "TrailIndex", 5},
    {"Clothes", "Clothes03", "clothes03", 750, "ClothesIndex", 2},
};

TEST_F(ShopTest, AWalletEqualToThePriceBuysTheItemAndEndsAtZero) {
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.handler);
    // Each item begins with a fresh store, so nothing bought in the round before is still owned.
    start("Menu");
    openShop(p.price);
    buy(p.tab, p.handler);
    EXPECT_EQ(pref("coins"), 0);
    EXPECT_EQ(wallet(), 0);
    EXPECT_TRUE(vars().MenuCoins.updateCoins);
    EXPECT_EQ(pref(p.indexKey), p.index);
    // Ownership is kept under two keys, and this one capitalises the stem: colorGrey becomes
    // copyColorGreyPurchased.
    EXPECT_EQ(pref("copy" + game::capitalised(p.stem) + "Purchased"), 1);
    // The stored price drops to 0, so choosing the item again costs nothing.
    EXPECT_EQ(pref(std::string(p.stem) + "Cost"), 0);
    EXPECT_EQ(pref(std::string(p.stem) + "Purchased"), 1);
    EXPECT_EQ(pref(std::string(p.stem) + "Selected"), 1);
    EXPECT_EQ(label(p.stem), "Selected");
    // The purchase raises updateCoins at once, but the label shows the new amount after the next
    // frame.
    run("frames 1");
    EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], "0") << "the wallet label follows the purchase";
    EXPECT_EQ(sceneName(), "ShopScene");
  }
}

TEST_F(ShopTest, AWalletOneBelowThePriceLeadsToNotEnoughMoneyAndChangesNoKey) {
  for (const Purchase& p : kPurchases) {
    SCOPED_TRACE(p.handler);
    start("Menu");
    openShop(p.price - 1);
    // Taken after openShop(), which itself writes the coins. From here on the whole store has to
    // stay equal.
    auto before = prefs();
    buy(p.tab, p.handler);
    EXPECT_EQ(prefs(), before);
    EXPECT_EQ(wallet(), p.price - 1);
    // With 499 coins Grey still reads "500". The label is checked before the wait below, while the
    // shop is still the scene.
    EXPECT_EQ(label(p.stem), std::to_string(p.price));
    EXPECT_EQ(vars().RewardedAdsScript.scene, "ShopScene") << "the screen to come back to";
    run("until-scene NotEnoughMoneyToBuy 1");
  }
}

TEST_F(ShopTest, AnOwnedItemIsSelectedAgainWithAnEmptyWalletAndNothingIsCharged) {
  openShop(500);
  buy("Colours", "Grey");
  ASSERT_EQ(pref("coins"), 0);
  // White is free, so this moves the selection away from Grey without needing coins.
  buy("Colours", "White");
  EXPECT_EQ(pref("ColorIndex"), 0);
  // The wallet is at 0, so charging the 500 again could not succeed and would lead out of the
  // shop, which the scene check at the end would show.
  buy("Colours", "Grey");
  EXPECT_EQ(pref("coins"), 0);
  EXPECT_EQ(pref("ColorIndex"), 1);
  EXPECT_EQ(pref("colorGreySelected"), 1);
  EXPECT_EQ(pref("colorWhiteSelected"), 0);
  EXPECT_EQ(label("colorGrey"), "Selected");
  EXPECT_EQ(label("colorWhite"), "Select");
  EXPECT_EQ(sceneName(), "ShopScene");
}

TEST_F(ShopTest, FreeItemsAreNeverCharged) {
  const Purchase kFree[] = {{"Colours", "White", "colorWhite", 0, "ColorIndex", 0},
                            {"Textures", "NonTexture", "textureNon", 0, "TextureIndex", 0},
                            {"Trails", "NonTrail", "trailNon", 0, "TrailIndex", 0},
                            {"Clothes", "Clothes01", "clothes01", 0, "ClothesIndex", 0}};
  openShop(0);
  for (const Purchase& p : kFree) {
    SCOPED_TRACE(p.handler);
    buy(p.tab, p.handler);
    buy(p.tab, p.handler);  // pressing the selected item again changes nothing either
    EXPECT_EQ(pref("coins"), 0);
    EXPECT_EQ(pref(p.indexKey), 0);
    // A bought item has a stored price of 0; a free one gets no price key at all.
    EXPECT_FALSE(stored(std::string(p.stem) + "Cost"));
    EXPECT_EQ(label(p.stem), "Selected");
  }
  EXPECT_FALSE(vars().MenuCoins.updateCoins);
  // Half a second of frames, so that a change of scene started by one of the presses would have
  // time to happen.
  run("frames 30");
  EXPECT_EQ(sceneName(), "ShopScene");
}

TEST_F(ShopTest, BuyingGreyThenPressingWhiteRelabelsTheColoursOnly) {
  openShop(500);
  buy("Colours", "Grey");
  // All 15 colours start at their price. White, at 0, is owned but no longer chosen and reads
  // "Select", and Grey, at 1, reads "Selected".
  std::vector<std::string> greyBought(15, "500");
  greyBought[0] = "Select";
  greyBought[1] = "Selected";
  EXPECT_EQ(labelsOf(game::Category::Colour), greyBought);
  EXPECT_EQ(storedLabelsOf(game::Category::Colour), greyBought) << "all 15 texts are stored";

  buy("Colours", "White");
  // White and Grey trade texts. Grey must not go back to "500", because it is owned.
  std::vector<std::string> whiteAgain(15, "500");
  whiteAgain[0] = "Selected";
  whiteAgain[1] = "Select";
  EXPECT_EQ(labelsOf(game::Category::Colour), whiteAgain);
}

TEST_F(ShopTest, BuyingWoodMarksTheOtherTexturesByPriceOrSelect) {
  openShop(1250);
  buy("Textures", "Wood");
  // The plain texture is free and so reads "Select"; the five textures not yet bought keep their
  // price.
  EXPECT_EQ(labelsOf(game::Category::Texture),
            (std::vector<std::string>{"Select", "Selected", "1250", "1250", "1250", "1250", "1250"}));
}

TEST_F(ShopTest, ATrailPressTouchesNoOtherCategory) {
  openShop(5000);
  buy("Colours", "Pink");
  buy("Textures", "Lava");
  buy("Clothes", "Clothes02");
  auto colours = labelsOf(game::Category::Colour), textures = labelsOf(game::Category::Texture),
       clothes = labelsOf(game::Category::Clothes);
  // The snapshot comes after the three other purchases, so whatever differs later is the work of
  // the trail press alone.
  auto before = prefs();
  buy("Trails", "BlueTrail");
  auto after = prefs();
  for (auto& [key, value] : after) {
    // The keys a trail press may change: the trails' own in both spellings, the chosen index and
    // the wallet. The rest must match the snapshot.
    bool trailOrWallet =
        key.rfind("trail", 0) == 0 || key.rfind("copyTrail", 0) == 0 || key == "TrailIndex" || key == "coins";
    if (!trailOrWallet) {
      // A key that was not in the snapshot is compared with a default value, because operator[]
      // adds it to the map.
      EXPECT_EQ(value, before[key]) << key;
    }
  }
  EXPECT_EQ(labelsOf(game::Category::Colour), colours);
  EXPECT_EQ(labelsOf(game::Category::Texture), textures);
  EXPECT_EQ(labelsOf(game::Category::Clothes), clothes);
  EXPECT_EQ(pref("ColorIndex"), 10);
  EXPECT_EQ(pref("TextureIndex"), 4);
  EXPECT_EQ(pref("ClothesIndex"), 1);
  EXPECT_EQ(pref("TrailIndex"), 4);
}

TEST_F(ShopTest, TheLabelsAndPricesOfTheLastVisitComeBackAfterARestart) {
  // Exactly Grey's 500 and Wood's 1250, so the wallet ends at 0 and a second charge for either
  // could not be paid.
  openShop(1750);
  buy("Colours", "Grey");
  buy("Textures", "Wood");
  Json labelsBefore = shopLabels();
  run("load Menu\nframes 2\nload ShopScene\nframes 2");
  EXPECT_EQ(shopLabels(), labelsBefore) << "a second visit in the same launch";

  start("ShopScene", /*freshStore=*/false);  // a new launch on the same store
  run("frames 2");
  EXPECT_EQ(shopLabels(), labelsBefore);
  // Wood's price was the shop object's own, and it was reset with the new object: the stored 0 wins.
  buy("Textures", "Wood");
  buy("Colours", "Grey");
  // Time for a wrong refusal to lead out of the shop before the scene is checked.
  run("frames 30");
  EXPECT_EQ(sceneName(), "ShopScene");
  EXPECT_EQ(pref("coins"), 0);
}

TEST_F(ShopTest, AFreshInstallShowsTheScenesTextsWhateverTheFlagsSay) {
  // Grey is flagged as bought and chosen while no label text is stored, so the labels have to come
  // from the scene and Grey still reads "500".
  run("set ShopCoins.colorGreyPurchased 1\nset ShopCoins.colorGreySelected 1\nload ShopScene\nframes 2");
  // 15 colours, 7 textures, 7 trails and 3 sets of clothes.
  EXPECT_EQ(shopLabels().size(), 32u);
  const std::pair<const char*, const char*> kTexts[] = {
      {"colorWhite", "Selected"}, {"colorGrey", "500"},      {"colorBlue", "500"},
      {"textureNon", "Selected"}, {"textureWood", "1250"},   {"trailNon", "Selected"},
      {"trailOrange", "1000"},    {"clothes01", "Selected"}, {"clothes03", "750"}};
  for (auto [stem, text] : kTexts) EXPECT_EQ(label(stem), text) << stem;
  // Looking at the shop must not store any label text.
  for (auto& [key, value] : prefs()) EXPECT_EQ(key.find("Text"), std::string::npos) << key;
}

TEST_F(ShopTest, AnItemOnAHiddenTabCannotBeBought) {
  openShop(5000);
  // Pressed directly and not through buy(), which would open the Textures tab first.
  run("press ShopTabs.ShowTrails\npress MatsShop.Wood");
  EXPECT_FALSE(stored("TextureIndex"));
  EXPECT_EQ(pref("coins"), 5000);
  Json widgets = state()["widgets"];
  // Group 2 holds the trails, and the other three tabs must be off.
  EXPECT_TRUE(widgets["ShopTabs.groups[2]"]["active"]);
  for (int hidden : {0, 1, 3})
    EXPECT_FALSE(widgets["ShopTabs.groups[" + std::to_string(hidden) + "]"]["active"]);
}

TEST_F(ShopTest, APriceInTheStoreThatTheShopNeverWritesIsNotTrusted) {
  // Written straight into the store, past the shop: one price below 0, and one that is neither
  // Lava's 1250 nor the 0 of an owned item.
  run("pref-int colorGreyCost -100\npref-int textureLavaCost 7");
  openShop(0);
  buy("Colours", "Grey");
  buy("Textures", "Lava");
  EXPECT_EQ(pref("coins"), 0) << "a negative price would have paid the player";
  EXPECT_FALSE(stored("ColorIndex"));
  EXPECT_FALSE(stored("TextureIndex"));
  // Both odd prices must be named in the log. It is read before any label, as reading the state
  // empties it.
  std::string lines = log();
  EXPECT_NE(lines.find("colorGreyCost"), std::string::npos) << lines;
  EXPECT_NE(lines.find("textureLavaCost"), std::string::npos) << lines;
}

TEST_F(ShopTest, ThePreviewFollowsEachPress) {
  openShop(5000);
  // These pointers belong to objects of the loaded shop scene, so the test must not load another
  // scene while it uses them.
  auto* ball = object("PreviewBall").uiAs<Image>();
  auto* trail = object("PreviewTrail").uiAs<Image>();
  auto* outfit = object("PreviewOutfit").uiAs<Image>();
  EXPECT_FALSE(trail->object->activeInHierarchy()) << "no trail on a fresh install";
  // The preview uses textures of its own, named after the item: textureNon with "Ball" added, and
  // further down clothes02 with "Shirt".
  EXPECT_EQ(ball->texture, "textureNonBall");
  buy("Colours", "Blue");
  buy("Textures", "SoccerBall");
  buy("Trails", "RedTrail");
  buy("Clothes", "Clothes02");
  // The preview catches up in a frame, not within the press itself.
  run("frames 1");
  auto* manager = object("Looks").find<game::Manager>();
  ASSERT_NE(manager, nullptr);
  // Blue is the last of the 15 colours, at 14, and the red trail is at 5.
  EXPECT_EQ(ball->color, manager->playerColors[14]);
  EXPECT_EQ(ball->texture, "textureSoccerBallBall");
  EXPECT_TRUE(trail->object->activeInHierarchy());
  EXPECT_EQ(trail->color, manager->playerTrails[5]->trail->color);
  EXPECT_EQ(outfit->texture, "clothes02Shirt");
  buy("Trails", "NonTrail");
  run("frames 1");
  EXPECT_FALSE(trail->object->activeInHierarchy());
}

// A level's look: the ball, its seven trail objects (the first has no ribbon) and the boy's clothes.
const char* kLevel = R"({"objects": [
  {"name": "Player", "position": [3, 0.5, 40], "mesh": {"shape": "sphere", "color": "#808080"}},
  {"name": "TrailNon"},
  {"name": "TrailWhite", "trail": {"color": "#ffffff"}},
  {"name": "TrailBlack", "trail": {"color": "#000000"}},
  {"name": "TrailGreen", "trail": {"color": "#00ff00"}},
  {"name": "TrailBlue", "trail": {"color": "#0000ff"}},
  {"name": "TrailRed", "trail": {"color": "#ff0000"}},
  {"name": "TrailOrange", "trail": {"color": "#ff8000"}, "active": true},
  {"name": "BoyShirt", "mesh": {"shape": "cube"}},
  {"name": "BoyShorts", "mesh": {"shape": "cube"}},
  {"name": "Looks", "behaviours": {
    "Manager": {
      "playerMaterial": "Player",
      "playerTextures": ["textureNon", "textureWood", "textureFlower", "textureBlackMarmur", "textureLava",
                         "textureArtificii", "textureSoccerBall"],
      "playerColors": ["#ffffff", "#9aa0a6", "#2a2a2e", "#8d5a3b", "#1fc8b8", "#8e44ad", "#ff8c1a", "#1f3a93",
                       "#ffd60a", "#e63946", "#ff7eb6", "#a7e22e", "#3fa9f5", "#2e9e44", "#2f6fd6"],
      "playerTrails": ["TrailNon", "TrailWhite", "TrailBlack", "TrailGreen", "TrailBlue", "TrailRed", "TrailOrange"],
      "boyMaterial": ["BoyShirt", "BoyShorts"],
      "boyTextures": ["clothes01", "clothes02", "clothes03"]},
    "PlayerColor": {"manager": "Looks", "player": "Player"},
    "BoyColor": {"manager": "Looks"}}}
]})";

// Adds a small level built from kLevel and held in level_, beside the engine's own scene. mesh(),
// activeTrails() and colour() look into that level, while object() still looks into the engine's
// scene.
class LevelLookTest : public ShopTest {
 protected:
  // Builds the level and activates it as the engine does when a level starts.
  void startLevel() {
    // 13 is Romania's build index.
    level_ = loadSceneText(engine(), kLevel, "level-look.json", "Romania", 13);
    // Loading the text does not activate the behaviours, so it is done here by hand, and for
    // active objects alone; without it the looks would not be applied.
    for (auto& o : level_->objects())
      if (o->activeInHierarchy())
        for (auto& b : o->behaviours) b->onActivate();
  }
  // The name must be in kLevel and have a mesh. TrailNon, for one, has none, and there is no check
  // before the pointer is followed.
  MeshPart& mesh(const std::string& name) { return *level_->find(name)->mesh; }
  std::vector<std::string> activeTrails() {
    std::vector<std::string> out;
    // Goes by the name's beginning and the object's own switch; the result follows the order of
    // the file.
    for (auto& o : level_->objects())
      if (o->name().rfind("Trail", 0) == 0 && o->activeSelf()) out.push_back(o->name());
    return out;
  }
  // Read from the level's own Manager, so a test names a colour by its index, 0 to 14, instead of
  // repeating its value.
  glm::vec4 colour(int index) {
    return level_->find("Looks")->find<game::Manager>()->playerColors[static_cast<size_t>(index)];
  }

  std::unique_ptr<Scene> level_;
};

TEST_F(LevelLookTest, AFreshInstallRollsTheWhitePlainBallWithNoTrailAndTheFirstClothes) {
  startLevel();
  EXPECT_EQ(mesh("Player").color, colour(0));
  EXPECT_EQ(mesh("Player").texture, "textureNon");
  EXPECT_EQ(activeTrails(), std::vector<std::string>{"TrailNon"}) << "a trail left on in the scene goes out";
  EXPECT_EQ(mesh("BoyShirt").texture, "clothes01");
  EXPECT_EQ(mesh("BoyShorts").texture, "clothes01");
}

TEST_F(LevelLookTest, BlueAndTheRedTrailChosenInTheShopShowInTheNextLevel) {
  openShop(5000);
  buy("Colours", "Blue");
  buy("Trails", "RedTrail");
  buy("Textures", "Flower");
  buy("Clothes", "Clothes03");
  run("load Romania\nframes 1");
  startLevel();
  EXPECT_EQ(mesh("Player").color, colour(14));
  EXPECT_EQ(mesh("Player").texture, "textureFlower");
  EXPECT_EQ(mesh("Player").textureId, 0u) << "the renderer must look the new texture up";
  EXPECT_EQ(activeTrails(), std::vector<std::string>{"TrailRed"});
  // The ball's position in kLevel; the trail objects have none of their own there, so it must have
  // been given to them.
  EXPECT_EQ(level_->find("TrailRed")->position(), glm::vec3(3, 0.5f, 40)) << "the ribbon starts at the ball";
  EXPECT_EQ(mesh("BoyShirt").texture, "clothes03");
}

TEST_F(LevelLookTest, TheRealLevelRigWearsTheChosenLook) {
  openShop(5000);
  buy("Colours", "Blue");
  buy("Trails", "RedTrail");
  buy("Clothes", "Clothes02");
  run("load Romania\nframes 2");
  ASSERT_EQ(sceneName(), "Romania");
  auto* manager = object("Looks").find<game::Manager>();
  EXPECT_EQ(object("Player").mesh->color, manager->playerColors[14]);
  // Every trail but the red one, which is checked on its own below.
  for (const char* trail : {"TrailNon", "TrailWhite", "TrailBlack", "TrailGreen", "TrailBlue", "TrailOrange"})
    EXPECT_FALSE(object(trail).activeSelf()) << trail;
  EXPECT_TRUE(object("TrailRed").activeSelf());
  EXPECT_EQ(object("BoyShirt").mesh->texture, "clothes02");
  run("frames 120");  // kicked off: the ribbon follows the ball
  // It takes two points to make a ribbon, so fewer would mean that nothing was recorded in the two
  // seconds.
  EXPECT_GE(object("TrailRed").trail->points.size(), 2u);
  EXPECT_NEAR(object("TrailRed").position().z, object("Player").position().z, 0.01f);
}

TEST_F(LevelLookTest, AStoredIndexOutsideItsLooksShowsTheFirstAndLogsOneLine) {
  // 15 and 3 are one past the last colour and the last clothes, -1 lies below the first, and
  // 2147483647 is the largest int, where adding 1 would overflow.
  const std::pair<const char*, int> kBad[] = {
      {"ColorIndex", 15}, {"TextureIndex", -1}, {"TrailIndex", 2147483647}, {"ClothesIndex", 3}};
  for (auto [key, value] : kBad) {
    SCOPED_TRACE(key);
    start("Menu");
    // All four are valid and none is 0, so a fallback that also reset a healthy category would be
    // seen.
    run("pref-int ColorIndex 9\npref-int TextureIndex 2\npref-int TrailIndex 3\npref-int ClothesIndex 1");
    // Overwrites one of the four just set, so it has to come after them.
    run(std::string("pref-int ") + key + " " + std::to_string(value));
    state();  // clears the log
    startLevel();
    bool colourBad = key == std::string("ColorIndex"), textureBad = key == std::string("TextureIndex"),
         trailBad = key == std::string("TrailIndex"), clothesBad = key == std::string("ClothesIndex");
    // Only the damaged category falls back to its first look; the others keep colour 9, Flower at
    // 2, the green trail at 3 and clothes02 at 1.
    EXPECT_EQ(mesh("Player").color, colour(colourBad ? 0 : 9));
    EXPECT_EQ(mesh("Player").texture, textureBad ? "textureNon" : "textureFlower");
    EXPECT_EQ(activeTrails(), std::vector<std::string>{trailBad ? "TrailNon" : "TrailGreen"});
    EXPECT_EQ(mesh("BoyShirt").texture, clothesBad ? "clothes01" : "clothes02");
    Json lines = state()["log"];
    // One line in all, although two behaviours of the level share the same Manager. It has to name
    // both the key and the value refused.
    ASSERT_EQ(lines.size(), 1u) << lines.dump();
    EXPECT_NE(lines[0].get<std::string>().find(key), std::string::npos);
    EXPECT_NE(lines[0].get<std::string>().find(std::to_string(value)), std::string::npos);
  }
}

}  // namespace
}  // namespace kr::test
