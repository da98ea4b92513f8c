// Reading sound files into mono floats, the errors that name the file, and the WAV writer read back.
#include "engine/audio/Sound.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioException.h"
#include "engine/audio/WavFixture.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"

namespace {

using engine::Sound;
using fizz::test::Float32;
using fizz::test::Pcm16;
using fizz::test::TempFolder;
using fizz::test::WavBytes;

// A file's bytes with the rate and the mono samples they must decode to.
struct Decoded {
    const char* what;
    std::vector<std::uint8_t> file;
    int rate;
    std::vector<float> samples;
};

// 16-bit values are divided by 32768, so 16384 gives 0.5 and 32767 stays just under 1. 8-bit
// values are centred on 128: (192 - 128) / 128 = 0.5. Stereo frames are averaged: 16384 and 0 give
// 8192, or 0.25. Floats pass through unchanged.
TEST(SoundLoad, DecodesEachSampleFormatToMonoFloats) {
    TempFolder dir;
    const std::vector<Decoded> cases = {
        {"16-bit mono",
         WavBytes(1, 1, 22050, 16, Pcm16({0, 16384, -32768, 32767})),
         22050,
         {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"8-bit mono (unsigned)", WavBytes(1, 1, 8000, 8, {128, 192, 0}), 8000, {0.0f, 0.5f, -1.0f}},
        {"16-bit stereo, mixed down",
         WavBytes(1, 2, 44100, 16, Pcm16({16384, 0, -16384, -16384})),
         44100,
         {0.25f, -0.5f}},
        {"32-bit float", WavBytes(3, 1, 48000, 32, Float32({0.25f, -0.75f})), 48000, {0.25f, -0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file. The sound's name comes from the second argument, not
        // from the file name.
        const Sound s = Sound::LoadWav(dir.Write("s.wav", c.file), "S");
        EXPECT_EQ(s.Name(), "S");
        EXPECT_EQ(s.SampleRate(), c.rate);
        // Stops here on a wrong length, before the loop indexes both lists.
        ASSERT_EQ(s.Samples().size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(s.Samples()[i], c.samples[i], 1e-4f) << i;
    }
}

// A case's what also becomes its file name, so it may hold only characters that a path allows.
struct Broken {
    const char* what;
    std::vector<std::uint8_t> bytes;  // empty with `create` false: no file at all
    bool create;
    const char* reason;
};

TEST(SoundLoad, AFaultyFileIsAnErrorNamingIt) {
    TempFolder dir;
    auto truncated = WavBytes(1, 1, 22050, 16, Pcm16({1, 2, 3, 4}));
    // The header takes 44 bytes. A cut at 30 falls inside the format chunk, so the data chunk is
    // gone altogether.
    truncated.resize(30);
    const std::vector<Broken> cases = {
        {"missing", {}, false, "does not exist"},
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         true,
         "is not a WAV file this game can read"},
        {"truncated header", truncated, true, "is not a WAV file this game can read"},
        {"no samples", WavBytes(1, 1, 22050, 16, {}), true, ""},
        {"rate too low", WavBytes(1, 1, 100, 16, Pcm16({1, 2})), true, ""},
        {"unknown format", WavBytes(0x55, 1, 22050, 16, Pcm16({1, 2})), true,
         "is not a WAV file this game can read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.Path() / (std::string(c.what) + ".wav");
        // The missing case skips the write and leaves a path with nothing behind it.
        if (c.create) dir.Write(file.filename().string(), c.bytes);
        try {
            Sound::LoadWav(file, "S");
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << "loaded";
        } catch (const engine::AudioException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
}

TEST(SoundLoad, AFileTooLargeForASoundIsRefusedBeforeItIsRead) {
    TempFolder dir;
    const auto file = dir.Write("Huge.wav", WavBytes(1, 1, 22050, 16, Pcm16({1})));
    // The file keeps its valid header and grows to one byte over the limit, so its size is the
    // reason for the refusal.
    std::filesystem::resize_file(file, Sound::kMaxFileBytes + 1);  // sparse: costs no disk
    try {
        Sound::LoadWav(file, "Huge");
        FAIL() << "loaded";
    } catch (const engine::AudioException& e) {
        EXPECT_NE(std::string(e.what()).find("more than a sound may have"), std::string::npos) << e.what();
    }
}

// Writes in two batches, to show that the second is appended, then reads the file back with the
// loader.
TEST(WavWriter, WritesA16BitMonoFileThatReadsBackClampedAndRounded) {
    TempFolder dir;
    const auto file = dir.Path() / "out.wav";
    {
        engine::WavWriter w(file, 22050);
        w.Write(std::vector<float>{0.0f, 0.5f, -0.5f});
        // Out-of-range values stop at 32767 and -32767, and NaN is written as 0.
        w.Write(std::vector<float>{2.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()});
        EXPECT_EQ(w.SampleCount(), 6);
        EXPECT_TRUE(w.Close());
    }
    // 44 bytes of header and six samples of two bytes each.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 12u);
    const Sound s = Sound::LoadWav(file, "out");
    EXPECT_EQ(s.SampleRate(), 22050);
    // Samples are scaled by 32767 on writing and divided by 32768 on reading. 0.5 becomes 16383.5,
    // which rounds to 16384.
    const std::vector<float> expected = {
        0.0f, 16384.0f / 32768.0f, -16384.0f / 32768.0f, 32767.0f / 32768.0f, -32767.0f / 32768.0f, 0.0f};
    ASSERT_EQ(s.Samples().size(), expected.size());
    // The tolerance is about three 16-bit steps of 1 / 32768.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(s.Samples()[i], expected[i], 1e-4f) << i;
}

TEST(WavWriter, AFileThatCannotBeCreatedIsAnErrorNamingIt) {
    try {
        // The parent folder does not exist, so the constructor itself has to throw; there is no
        // later write that could report it.
        engine::WavWriter w("/nonexistent-folder/out.wav", 22050);
        FAIL() << "created";
    } catch (const engine::AudioException& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/out.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
