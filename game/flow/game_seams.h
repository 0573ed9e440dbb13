#pragma once
// What the flow hands the lower layers before the game starts: the interface's template
// types (so windows can be built) and the seams the flow itself answers, such as the game
// states' screens. Seams of features not built yet keep their do-nothing defaults. Boot
// calls it first; a test that builds windows or states without booting calls it too.

namespace game {

void ProvideGameSeams();

} // namespace game
