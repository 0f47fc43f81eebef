#pragma once
// The game's seven sound cues, synthesised. The same bytes come out on every run and every machine.
#include <string_view>
#include <vector>

struct GeneratedSound {
    std::string_view resourceName; // in capitals, as the resource table lists it: "SNDPOP"
    std::string_view fileName;     // in resources/sounds: "pop.wav"
    std::vector<unsigned char> wave; // a complete RIFF wave file
};

std::vector<GeneratedSound> generateSounds();
