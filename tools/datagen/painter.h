// Draws the placeholder pictures of pack entries with cairo: shapes, gradients,
// fighter figures in poses, shots and effects, and text in the installed
// Japanese font. The result is straight-alpha B, G, R, A bytes, the layout of
// pack format 1.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/manifest.h"

namespace datagen {

// Opens the font used for labels (IPAGothic through fontconfig). False when
// no such font is installed.
bool PainterInit(std::string* error);
void PainterExit();

// Runs the entry's drawing steps on a transparent picture of its size.
// Returns false (and a message naming the manifest line) on a bad step.
bool PaintEntry(const ImageEntry& entry, std::vector<uint8_t>* bgra, std::string* error);

// Writes the picture as a PNG file (for looking at the art).
bool SavePreviewPng(const std::vector<uint8_t>& bgra, int width, int height, const std::string& path);

}  // namespace datagen
