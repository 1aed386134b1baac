// Where the engine keeps what in the off-screen store. Every offset of the
// store is named here once and used by name everywhere.
#pragma once

#include <cstdint>

namespace pointclick {

// Block sizes in KB (1 KB = 1024 bytes), requested in this order at start-up.
inline constexpr int kDataBlockKb = 65;
inline constexpr int kPictureBlockKb = 340;
inline constexpr int kDepthBlockKb = 200;
inline constexpr int kObjectBlockKb = 200;
inline constexpr std::int32_t kDataBlockBytes = kDataBlockKb * 1024;        // 66560
inline constexpr std::int32_t kPictureBlockBytes = kPictureBlockKb * 1024;  // 348160
inline constexpr std::int32_t kDepthBlockBytes = kDepthBlockKb * 1024;      // 204800
inline constexpr std::int32_t kObjectBlockBytes = kObjectBlockKb * 1024;    // 204800

// Expanded-memory pages: 12 of 16 KB; 0..3 the SceneBuffer, 4..7 the DepthBuffer.
inline constexpr int kPageCount = 12;
inline constexpr int kPageBytes = 16384;
inline constexpr int kSceneWindowPage = 0;
inline constexpr int kDepthWindowPage = 4;

// Screen geometry shared by the layout.
inline constexpr std::int32_t kPanelOffset = 46080;  // first byte of screen row 144
inline constexpr std::int32_t kPanelBytes = 17920;   // rows 144..199
inline constexpr int kSceneRows = 144;
inline constexpr int kPaneWidth = 320;                               // a RoomPane is one screen wide
inline constexpr std::int32_t kPaneBytes = kPaneWidth * kSceneRows;  // 46080: one 320 x 144 RoomPane
inline constexpr int kPanelTopRow = 144;

// --- DataBlock ---
inline constexpr std::int32_t kBinVarOffset = 0;  // BinVar n at 4n, n = 0..1000
inline constexpr int kBinVarCount = 1001;
inline constexpr std::int32_t kGlyphAreaOffset = 5000;          // 5000..14099
inline constexpr std::int32_t kSmallCapitalsOffset = 5000;      // S0..S35, 40 bytes each
inline constexpr std::int32_t kLargeCapitalsOffset = 6440;      // G0..G43, 86 bytes each
inline constexpr std::int32_t kLargeSmallOffset = 10224;        // M0..M25, 86 bytes each
inline constexpr std::int32_t kSmallLettersOffset = 12460;      // L0..L25, 40 bytes each
inline constexpr std::int32_t kSmallPunctuationOffset = 13500;  // P0..P14, 40 bytes each
inline constexpr std::int32_t kSmallGlyphSlot = 40;
inline constexpr std::int32_t kLargeGlyphSlot = 86;
inline constexpr std::int32_t kCursorImageOffset = 14100;  // cursor n at 14100 + 126n
inline constexpr std::int32_t kCursorImageBytes = 126;
inline constexpr int kCursorCount = 10;
inline constexpr std::int32_t kCostumeAreaOffset = 15360;  // 15360..66559
inline constexpr std::int32_t kCostumeAreaEnd = 66560;
inline constexpr std::int32_t kCostumeAreaBytes = kCostumeAreaEnd - kCostumeAreaOffset;  // 51200

// --- PictureBlock ---
inline constexpr std::int32_t kRoomPictureOffset = 0;      // panes 0, 1, 2
inline constexpr std::int32_t kMenuPictureOffset = 0;      // the title menu while it runs
inline constexpr std::int32_t kPanelImageOffset = 138240;  // PanelImage
inline constexpr std::int32_t kDialoguePanelOffset = 156160;
inline constexpr std::int32_t kPanelBackgroundOffset = 174080;
inline constexpr std::int32_t kBlankPanelOffset = 192000;  // empty dialogue panel
inline constexpr std::int32_t kPausePictureOffset = 209920;
inline constexpr std::int32_t kPausedScreenOffset = 273920;

// --- DepthBlock ---
inline constexpr std::int32_t kDepthMaskOffset = 0;      // panes 0, 1, 2
inline constexpr std::int32_t kIconAreaOffset = 138240;  // icon of item i at 138240 + 708(i - 1)
inline constexpr std::int32_t kIconBytes = 708;          // a SpriteImage of 32 x 22 pixels
inline constexpr int kIconWidth = 32;
inline constexpr int kIconHeight = 22;

// --- Ordinary memory ---
inline constexpr int kStagingBufferBytes = 20364;
inline constexpr int kStagingAreaBytes = 6788;  // fetch, masked, scaled areas
inline constexpr int kStagingFetch = 0;
inline constexpr int kStagingMasked = kStagingAreaBytes;
inline constexpr int kStagingScaled = 2 * kStagingAreaBytes;

}  // namespace pointclick
