#pragma once

namespace kelvo {

// Within the program's folder.
inline constexpr char kMapFolder[] = "E_Map";

// Within the map folder.
inline constexpr char kMapTreeName[] = "MapTree.XML";
inline constexpr char kReceivedMapTreeName[] = "MapTreeBak.XML";
inline constexpr char kMapPictureFolder[] = "MapSelect";

}  // namespace kelvo
