#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "liquid/LiquidPiece.h"

// Settled liquid lies level. Pieces that rest together, piled in the tube upright or tilted or in a
// heap, are drawn as one body with a flat top at the height their area fills what holds them to.
// The body's patch, a flat field in bands from its lowest piece up to that level, reaches the walls
// on either side (found by casting rays at the colliders that hold the pile) or, where there is no
// wall, stops inside the pile's own edge, which its outer pieces' fields round off; above the level
// every field of the body is cut. The pieces inside the patch draw no field of their own. A pile
// that starts to move fades back to its pieces as it wakes.
//
// A body whose pieces lie where they lay last frame is the same body: it is kept, not worked out
// again (a pile in a tube held still costs nothing after it settles).
class LevelSurface {
public:
    struct Settings {
        float threshold = 0.14f;       // the surface's field value
        float strength = 0.35f;        // of the patch's flat field
        float texel = 0.03f;           // a field texel on the pieces' plane, metres
        std::uint32_t wallLayers = 0;  // the colliders that hold liquid (none: nothing holds a pile)
    };
    // One band of a body's patch: the trapezoid between heights y[0] and y[1], from left[i] to
    // right[i] at y[i]. An end at a wall fades out there; another stops inside the pile's edge.
    struct Band {
        float y[2] = {}, left[2] = {}, right[2] = {};
        bool wallLeft = false, wallRight = false;
    };
    // A colour and the chroma of the colours it was blended from (more than its own where hues met).
    struct Colour {
        OkLab lab;
        float chroma = 0;
    };
    struct Body {
        std::vector<std::size_t> pieces;  // indices into the pieces given
        std::vector<Band> bands;          // bottom up; the last ends just above the level
        float level = 0;                  // world y of the flat top
        float z = 0;                      // the pieces' plane
        float weight = 0;                 // how settled: 0 drawn as its pieces, 1 level
        float radius = 0;                 // of its pieces' fields
        // The patch's field is cut above `cutLevel` within 0.5 / `sharpness` metres, so that it
        // crosses the threshold at `level`.
        float cutLevel = 0, sharpness = 0;
        // How far inside the body's outline its colour is the patch's alone (no edge, no rim, no
        // field of a piece of it nearby), metres.
        float inset = 0;

        // The body's colour at a point: its pieces' colours weighted by their fields there.
        Colour ColourAt(float x, float y) const;

        // Its colours on a grid over it, a quarter of a field apart.
        float gridX = 0, gridY = 0, gridStep = 1;
        int columns = 0, rows = 0;
        std::shared_ptr<const std::vector<Colour>> colours;
    };

    // Finds the settled bodies among `pieces`, cuts their pieces' fields above each level and takes
    // the field from the pieces the patch covers (as far as the body has settled).
    std::vector<Body> Level(std::vector<LiquidPiece>& pieces, const Settings& settings);

    // Pieces that rest closer than this many radii of their fields belong to one body.
    static constexpr float kLink = 0.95f;
    // A body needs this many pieces; fewer are drops, drawn as they are.
    static constexpr std::size_t kMinPieces = 6;
    // Pieces this settled take part; a body is level once its pieces are all settled.
    static constexpr float kMinRest = 0.5f;
    // How far beside a pile (in its pieces' field radii) a wall can hold its level: across the
    // widest tube lying down.
    static constexpr float kWallReach = 8;
    // A patch's colour may run this far (Oklab) from a straight line between its corners.
    static constexpr float kColourTolerance = 0.004f;

private:
    // What a body does to one of its pieces' fields.
    struct PieceChange {
        std::int64_t id;
        float level, sharpness, cut, strength;
    };
    struct Kept {
        Body body;
        std::vector<PieceChange> changes;
    };
    // Works out a body of `group` (its pieces by id); its changes in the same order.
    static Kept Shape(std::vector<LiquidPiece>& pieces, std::vector<std::size_t> group, const Settings& s);
    static void ColourGrid(Body& body, const std::vector<LiquidPiece>& pieces);
    static void MergeBands(Body& body, float tolerance);

    std::unordered_map<std::uint64_t, Kept> kept_;  // last frame's bodies, by their pieces' places
};
