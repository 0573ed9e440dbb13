/*
 * Puts a page of object templates on show in the running game and reports what came of it.
 * ShowObjects picks the page, removes any earlier board, then hangs a camera, the built objects
 * and their name labels under one root, whose ShowcaseBoard component keeps the results.
 * AddShowcaseState finds that component in the scene and copies its lists, so the board's own
 * lifetime decides what is reported. Destroying the root ends the show, and the component's
 * OnDestroy then gives the interface back.
 */
#include "game/debug/script_driver_looks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/flow/template_builders.h"
#include "game/levels/template_mesh.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/sprite_art.h"

namespace game {

namespace {

// Far below the room, where the game's camera never looks; drawn on a layer no other
// camera takes alone.
constexpr int kBoardLayer = 9;
// The root goes here and the camera gets no offset of its own; the tiles stand kBoardDistance in
// front of it along z.
const eng::Vec3 kBoardOrigin{0, -500, 0};
constexpr float kBoardDistance = 10;
constexpr float kBoardFov = 30;

// The board's state; it switches the interface back on however it goes.
class ShowcaseBoard : public eng::Component {
public:
    ENG_CLONEABLE(ShowcaseBoard)
    std::vector<std::string> shown, missing;
    // Holds just the canvases that were enabled when the board went up, so that ones the game had
    // switched off itself stay off afterwards.
    std::vector<eng::Handle<eng::ui::Canvas>> hiddenCanvases;

protected:
    void OnDestroy() override {
        // A canvas destroyed while the board stood leaves an empty handle and is skipped.
        for (auto& h : hiddenCanvases)
            if (eng::ui::Canvas* c = h.get()) c->SetEnabled(true);
        hiddenCanvases.clear();
    }
};

// Sets the layer on the object and its whole subtree. ShowObjects calls it after the last tile is
// built, because the board's camera draws one layer and the instantiated objects come with the
// layers of their templates.
void SetLayerBelow(eng::Transform* t, int layer) {
    t->gameObject()->SetLayer(layer);
    for (eng::Transform* child : t->children())
        SetLayerBelow(child, layer);
}

// Renderers of the object that draw a mesh with triangles.
int VisibleMeshes(const eng::GameObject& go) {
    int n = 0;
    // A renderer counts when its mesh has both vertices and indices and it is visible; a mesh
    // without indices would draw nothing.
    for (eng::MeshRenderer* r : go.GetComponentsInChildren<eng::MeshRenderer>())
        if (const eng::MeshPtr& m = r->mesh();
            m && !m->vertices.empty() && !m->indices.empty() && r->visible())
            ++n;
    return n;
}

} // namespace

// Starts from an explicit array so that a run with no missing sprites gives [] and not null.
nlohmann::ordered_json MissingSpritesState() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& name : eng::ui::SpriteArtTable::MissingSeen())
        list.push_back(name);
    return list;
}

// Each refusal returns before the old board is taken down, so a call that fails leaves the
// standing board as it was.
std::string ShowObjects(eng::Engine& engine, int first, int count) {
    auto takeDown = [&engine] {
        // The old board has to be gone at once: its OnDestroy re-enables the canvases, and the new
        // board records only enabled ones at its end. Were they still off, nothing would switch
        // them back on later.
        if (ShowcaseBoard* old = engine.FindObjectOfType<ShowcaseBoard>(true))
            engine.DestroyImmediate(old->gameObject());
    };
    // A count of zero or less takes the board down, whatever the first number is.
    if (count <= 0) {
        takeDown();
        return {};
    }
    if (first < 0) return "the first object type is a number from 0";
    const std::shared_ptr<SceneTemplates> templates = SceneTemplates::Current();
    if (!templates) return "no object templates are loaded yet";
    const auto& records = templates->records().Objects();
    std::vector<const ObjectTypeTemplate*> page;
    for (const auto& [name, record] : records) {
        if (int(page.size()) == count) break;
        // The number counts down to zero over the skipped records. With first 2 and count 3,
        // records 0 and 1 lower it to 0, then records 2, 3 and 4 go on the page.
        if (first-- <= 0) page.push_back(&record);
    }
    // The page is empty when the first number lies past the last record; a page that merely runs
    // over the end is shorter instead.
    if (page.empty()) return "there are only " + std::to_string(records.size()) + " object types";
    takeDown();

    eng::GameObject* root = engine.CreateGameObject("ShowcaseBoard");
    auto* board = root->AddComponent<ShowcaseBoard>();
    root->transform()->SetPosition(kBoardOrigin);
    auto* camera = engine.CreateGameObject("ShowcaseCamera", root->transform())->AddComponent<eng::Camera>();
    camera->SetFieldOfView(kBoardFov);
    camera->SetNearClipPlane(0.5f);
    camera->SetFarClipPlane(kBoardDistance * 3);
    camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.92f, 0.9f, 0.86f, 1});
    camera->SetCullingMask(1 << kBoardLayer);
    // The high depth lays this camera's picture, solid backdrop included, over the game's.
    camera->SetDepth(100);

    // Tiles as square as the screen allows, with room under each for its name.
    const float halfH = kBoardDistance * std::tan(kBoardFov * 0.5f * 3.14159265f / 180.0f);
    // The floor on the aspect keeps the tile size above zero on a degenerate screen.
    const float halfW = halfH * std::max(0.1f, camera->aspect());
    const int n = int(page.size());
    // Six objects at aspect 0.5 give sqrt(6 * 0.5) = 1.73, so 2 columns and 3 rows. The tile is
    // then the smaller of 2.68 / 2 and 5.36 / 3, which is 1.34. The clamp keeps at least one
    // column and no more columns than objects.
    const int columns = std::clamp(int(std::ceil(std::sqrt(float(n) * halfW / halfH))), 1, n);
    const int rows = (n + columns - 1) / columns;
    const float tile = std::min(2 * halfW / float(columns), 2 * halfH / float(rows));
    const auto label = eng::Color(0.2f, 0.16f, 0.12f, 1);
    for (int i = 0; i < n; ++i) {
        const ObjectTypeTemplate& r = *page[size_t(i)];
        // Centres the grid on the camera's axis: two columns land at -0.5 and +0.5 tile. Rows run
        // from the top down, so three rows land at +1, 0 and -1 tile.
        const float cx = (float(i % columns) - float(columns - 1) * 0.5f) * tile;
        const float cy = (float(rows - 1) * 0.5f - float(i / columns)) * tile;
        eng::GameObject* cell = engine.CreateGameObject("Tile_" + r.name, root->transform());
        cell->transform()->SetLocalPosition({cx, cy + tile * 0.1f, kBoardDistance});
        // Top and one side towards the camera, as the room shows them.
        cell->transform()->SetLocalEulerAngles({-22, 28, 0});
        const eng::Vec3 span =
            template_mesh::ObjectSpan(r.objectData.Width, r.objectData.Height, r.objectData.Length);
        // Its longest side most of a tile, turned corners still inside it.
        const float longest = std::max({span.x, span.y, span.z, 1e-3f});
        // The tighter of two limits wins: longest side 0.8 tile, diagonal 1.05 tile. A unit cube
        // has a diagonal of 1.73 and is held to 0.61 tile; a thin 1 x 0.1 x 0.1 bar is held to
        // 0.8. The small floor in the longest side keeps the scale finite for a span of zero.
        const float fit = tile * std::min(0.8f / longest, 1.05f / span.Length());
        cell->transform()->SetLocalScale({fit, fit, fit});
        const eng::GameObject* made = templates->Object(r.name);
        eng::GameObject* object = made ? engine.Instantiate(made, cell->transform()) : nullptr;
        if (object) {
            // Lowered by half its height, so that an object standing on its origin is centred in
            // the tile.
            object->transform()->SetLocalPosition({0, -span.y * 0.5f, 0});
            object->transform()->SetLocalRotation(eng::Quat::Identity());
            for (eng::MeshRenderer* mr : object->GetComponentsInChildren<eng::MeshRenderer>())
                mr->SetShadowCasting(false); // the sun's map stays on the room
        }
        board->shown.push_back(r.name);
        // An object type without a template lands here as well as one whose meshes draw nothing;
        // either way its name is also in the shown list.
        if (!object || VisibleMeshes(*object) == 0) board->missing.push_back(r.name);
        eng::GameObject* name = engine.CreateGameObject("Name_" + r.name, root->transform());
        name->transform()->SetLocalPosition({cx, cy - tile * 0.44f, kBoardDistance - 0.5f});
        auto* text = name->AddComponent<eng::TextMesh>();
        text->SetText(r.name);
        text->SetAnchor(eng::TextAnchor::MiddleCenter);
        text->SetFontSize(10);
        text->SetCharacterSize(tile * 0.1f);
        text->SetColor(label);
    }
    SetLayerBelow(root->transform(), kBoardLayer);
    for (eng::ui::Canvas* c : engine.FindObjectsOfType<eng::ui::Canvas>())
        if (c->enabled()) {
            c->SetEnabled(false);
            board->hiddenCanvases.emplace_back(c);
        }
    return {};
}

// Without templates the total is 0, and without a board both lists stay empty, so the three keys
// are there in any case.
void AddShowcaseState(nlohmann::ordered_json& state, eng::Engine& engine) {
    const std::shared_ptr<SceneTemplates> templates = SceneTemplates::Current();
    nlohmann::ordered_json j = {{"total", templates ? templates->records().Objects().size() : 0},
                                {"shown", nlohmann::ordered_json::array()},
                                {"missing", nlohmann::ordered_json::array()}};
    if (const ShowcaseBoard* board = engine.FindObjectOfType<ShowcaseBoard>(true)) {
        j["shown"] = board->shown;
        j["missing"] = board->missing;
    }
    state["showcase"] = j;
}

} // namespace game
