// The picture factory: which picture a message's text asks for, the random choice of a cell, and the map
// snapshot around it.

#include "RendererFixture.h"

#include "Game/Presentation/ImageFactory.h"
#include "Game/Rules/TileFilters.h"

namespace
{
class ImageFactoryTest : public RendererTest
{
protected:
    // The tests below rely on this map: one city, one entrance, one tile with a hint and no
    // village.
    ImageFactoryTest()
    {
        Map().PlaceLandmark(3, 4, LANDMARK_CITY);
        Map().PlaceLandmark(6, 1, LANDMARK_ENTRANCE);
        Tile(8, 8).flags |= TILE_HINT;
        AddImage("camps00", 1, 1, 0);  // the empty camp over every uncovered tile: nothing to see
    }
};

TEST_F(ImageFactoryTest, TheTextChoosesThePicture)
{
    struct sCase
    {
        const char* text;
        const char* resource;  // a resource picture of this name, else
        int x;                 // a map picture of this cell
        int y;
        int storm;
    };
    // A landmark name leads to a cell of that landmark, and the words for a hint or the storm also
    // set the storm flag. A name without a landmark on the map still yields a factory, with the
    // cell (-1, -1).
    const sCase cases[] = {
        {"show the city here", nullptr, 3, 4, 0},
        {"#vizier_portrait city", nullptr, 3, 4, 0},  // a landmark name anywhere wins
        {"a hint of things", nullptr, 8, 8, 1},
        {"the storm", nullptr, 6, 1, 1},
        {"#vizier_portrait", "vizier_portrait", 0, 0, 0},
        {"see #vizier_portrait\tthere", "vizier_portrait", 0, 0, 0},
        {"village", nullptr, -1, -1, 0},  // no village on this map
    };
    for (const sCase& c : cases) {
        std::unique_ptr<cImageFactory> factory(CreatePictureFactory(c.text));
        ASSERT_NE(factory, nullptr) << c.text;
        // The type of the factory is part of the expectation: a resource name calls for one class,
        // a cell for the other.
        if (c.resource != nullptr) {
            auto* resource = dynamic_cast<cResourceImageFactory*>(factory.get());
            ASSERT_NE(resource, nullptr) << c.text;
            EXPECT_EQ(resource->GetName(), InternName(c.resource)) << c.text;
            continue;
        }
        auto* tile = dynamic_cast<cTileImageFactory*>(factory.get());
        ASSERT_NE(tile, nullptr) << c.text;
        EXPECT_EQ(tile->GetX(), c.x) << c.text;
        EXPECT_EQ(tile->GetY(), c.y) << c.text;
        EXPECT_EQ(tile->GetStormFlag(), c.storm) << c.text;
    }
    // Text without a known word gives no factory at all. "City" is among them because the search
    // minds upper and lower case.
    for (const char* text : {"nothing to show", "City", ""})
        EXPECT_EQ(std::unique_ptr<cImageFactory>(CreatePictureFactory(text)), nullptr) << text;
    EXPECT_EQ(CreatePictureFactory(nullptr), nullptr);
}

TEST_F(ImageFactoryTest, AResourcePictureIsTheManagersImage)
{
    Image* portrait = AddImage("vizier_portrait", 54, 54);
    std::unique_ptr<cImageFactory> factory(CreatePictureFactory("#vizier_portrait"));
    EXPECT_EQ(factory->CreateImage(), portrait);
    // The name is not looked up when the factory is made, so an unknown picture shows itself as
    // null from CreateImage.
    std::unique_ptr<cImageFactory> missing(CreatePictureFactory("#no_such_picture"));
    EXPECT_EQ(missing->CreateImage(), nullptr);
}

TEST_F(ImageFactoryTest, EveryAcceptedTileReplacesTheChoiceWithProbabilityOneInItsCount)
{
    Tile(1, 2).flags |= TILE_HINT;
    Tile(9, 2).flags |= TILE_HINT;
    // Row order: (1, 2), (9, 2), (8, 8). The first is always taken, the second when 2r < 1, the third
    // when 3r < 1.
    struct sCase
    {
        std::initializer_list<float> draws;
        sPoint cell;
    };
    // In the first row 2 x 0.3 = 0.6 takes the second tile and 3 x 0.9 = 2.7 leaves it. In the
    // third row 3 x 0.2 = 0.6 takes the last one.
    for (const sCase& c : {sCase{{0.9f, 0.3f, 0.9f}, {9, 2}}, sCase{{0.9f, 0.6f, 0.9f}, {1, 2}},
                           sCase{{0.0f, 0.0f, 0.2f}, {8, 8}}, sCase{{0.99f, 0.99f, 0.99f}, {1, 2}}}) {
        presentationRandom.Queue(c.draws);
        const int before = presentationRandom.draws;
        sPoint cell;
        PickRandomTile(Map(), &cell, cFlagTileFilter(TILE_HINT));
        EXPECT_EQ(cell, c.cell);
        // The first tile uses up a draw too, although it is taken whatever the value.
        EXPECT_EQ(presentationRandom.draws - before, 3);
    }
    const int before = presentationRandom.draws;
    // The start value shows that the cell is overwritten with (-1, -1) when no tile fits; in that
    // case no random number is drawn.
    sPoint cell{5, 5};
    PickRandomTile(Map(), &cell, cLandmarkTileFilter(LANDMARK_VILLAGE));
    EXPECT_EQ(cell, (sPoint{-1, -1}));
    EXPECT_EQ(presentationRandom.draws, before);
}

TEST_F(ImageFactoryTest, TheSnapshotIsTheMapAroundTheCellWithABlackOutline)
{
    AddImage("desert", 512, 512, 0xFF336699u);
    renderer.Initialize();
    struct sCase
    {
        int x;
        int y;
        int size;
    };
    // 128 pixels square, cut where the map region ends.
    for (const sCase& c : {sCase{5, 5, 128}, sCase{0, 0, 89}, sCase{-1, -1, 38}, sCase{9, 9, 89}}) {
        // The square reaches 64 pixels each way from the cell's centre. At (0, 0) about 25 pixels
        // remain on the near side, so 64 + 25 = 89; one cell of 51 pixels further out leaves 89 -
        // 51 = 38.
        cTileImageFactory factory(c.x, c.y, 0);
        Image* image = factory.CreateImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetName(), "Badge");
        EXPECT_EQ(image->getWidth(), c.size) << c.x;
        EXPECT_EQ(image->getHeight(), c.size) << c.x;
        EXPECT_EQ(factory.CreateImage(), image);  // made once
        const auto pixel = [&](int px, int py) { return image->GetPixels()[py * image->getWidth() + px]; };
        // The outline follows the edge of the cut image, not that of the full 128 pixels, so it is
        // looked for at the actual size.
        EXPECT_EQ(pixel(0, 0), 0xFF000000u);
        EXPECT_EQ(pixel(c.size - 1, c.size / 2), 0xFF000000u);
        EXPECT_EQ(pixel(c.size / 2, c.size / 2), 0xFF336699u) << c.x;
    }
    EXPECT_EQ(cTileImageFactory(-9, -9, 0).CreateImage(), nullptr);  // no part of the map around it
}

TEST_F(ImageFactoryTest, TheSnapshotCentresTheChosenCell)
{
    AddImage("desert", 512, 512, 0xFF336699u);
    AddImage("tile_city_01", 51, 51, 0xFFAA0000u);
    renderer.Initialize();
    // The tile is revealed, given a value and passed through a renderer update before the snapshot
    // is made, so that the city is part of the map picture.
    Reveal(3, 4);
    Tile(3, 4).value = 5.0f;
    renderer.Update(0.01f);
    std::unique_ptr<cImageFactory> factory(CreatePictureFactory("city"));
    Image* image = factory->CreateImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 128);
    const auto pixel = [&](int px, int py) { return image->GetPixels()[py * 128 + px]; };
    // The city picture is 51 pixels wide and centred on 64, so it begins at 64 - 25 = 39. Pixel 37
    // lies outside it and shows the desert.
    EXPECT_EQ(pixel(64, 64), 0xFFAA0000u);
    EXPECT_EQ(pixel(64 - 25, 64 - 25), 0xFFAA0000u);
    EXPECT_EQ(pixel(64 - 27, 64), 0xFF336699u);
}
} // namespace
