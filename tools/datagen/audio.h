// Synthesised sounds and music for the data folder: sound packs of named PCM
// waves (the layout the sound player reads) and the music file of Ogg Vorbis
// pieces placed at fixed byte offsets.
#pragma once
#include <string>

#include "tools/datagen/manifest.h"

namespace datagen {

// Writes the sound pack under `folder`. False with a message on failure.
bool WriteSoundPack(const std::string& folder, const SoundPack& pack, std::string* error);

// Writes the music file: each piece encoded as Ogg Vorbis at its offset, the
// rest of its range (and every gap) zero bytes. A piece that does not fit its
// size is an error.
bool WriteMusicFile(const std::string& folder, const MusicFile& music, std::string* error);

}  // namespace datagen
