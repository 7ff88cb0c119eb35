/*
 * Exercises the audio layer without components: decibel conversion, mixer volumes, voice
 * lifetimes, WAV reading and writing, the generated sound set and the SDL device. Most tests play
 * a clip, advance the system with Update and then look at the device's peak, the play log or a
 * voice handle. Update is the only clock here, so timing is exact and needs no real waiting,
 * except in the SDL test, whose driver runs in real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/log/log.h"

namespace sr {
namespace {

// A flat signal makes the mixed peak predictable: it is simply the value times the gains applied
// to it.
ClipRef Constant(std::string name, float value, float seconds) {
  return GenerateClip(std::move(name), seconds, [=](float) { return value; });
}

TEST(AudioDb, ConversionBothWays) {
  struct Case {
    // Gain is 10^(db/20), so -6.0206 dB halves the signal and -20 dB gives a tenth. The -79.9 row
    // sits just above the floor and must still be a small positive gain.
    float db, gain;
  } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {6.0206f, 2}, {-79.9f, 1.0116e-4f}};
  for (auto c : cases) {
    EXPECT_NEAR(DbToLinear(c.db), c.gain, c.gain * 1e-3f) << c.db;
    EXPECT_NEAR(LinearToDb(c.gain), c.db, 1e-2f) << c.gain;
  }
  // From -80 dB downwards the result is exactly zero rather than a tiny gain, and NaN counts as
  // silence too.
  EXPECT_EQ(DbToLinear(-80), 0.0f);
  EXPECT_EQ(DbToLinear(-200), 0.0f);
  EXPECT_EQ(DbToLinear(std::nanf("")), 0.0f);
  EXPECT_EQ(LinearToDb(0), kSilentDb);
  // A gain of 1e-9 would be -180 dB, so the result is held at the floor.
  EXPECT_EQ(LinearToDb(1e-9f), kSilentDb);
}

TEST(AudioMixer, VolumeParameterScalesTheMix) {
  AudioSystem audio(std::make_unique<SilentAudioDevice>(true));
  auto& device = static_cast<SilentAudioDevice&>(audio.device());
  ClipRef clip = Constant("tone", 0.5f, 1.0f);
  // The tone lasts one second and the five updates below use only 5/60 s of it, so it is still
  // sounding in the last case.
  audio.Play({.clip = clip, .mixer = "Sfx"});

  struct Case {
    // The Sfx and Master gains multiply: with both at -6.0206 dB the peak is 0.5 * 0.5 * 0.5 =
    // 0.125. Silencing either one silences the sound.
    float sfxDb, masterDb, peak;
  } cases[] = {
      {0, 0, 0.5f}, {-6.0206f, 0, 0.25f}, {-80, 0, 0}, {0, -80, 0}, {-6.0206f, -6.0206f, 0.125f}};
  for (auto c : cases) {
    EXPECT_TRUE(audio.Mixer("Sfx").SetFloat("Volume", c.sfxDb));
    EXPECT_TRUE(audio.Mixer("Master").SetFloat("Volume", c.masterDb));
    audio.Update(1.0 / 60);
    EXPECT_NEAR(device.lastPeak(), c.peak, 1e-4f) << c.sfxDb << " " << c.masterDb;
  }
  float v = 1;
  EXPECT_TRUE(audio.Mixer("Sfx").GetFloat("Volume", &v));
  EXPECT_FLOAT_EQ(v, -6.0206f);
  // A parameter the mixer does not have is refused, whereas a volume below the floor is accepted
  // and clamped.
  EXPECT_FALSE(audio.Mixer("Sfx").SetFloat("Pitch", 1));
  EXPECT_TRUE(audio.Mixer("Sfx").SetFloat("Volume", -500));
  EXPECT_EQ(audio.Mixer("Sfx").volumeDb(), kSilentDb);
}

TEST(AudioSystem, SilentDeviceRecordsWhatPlayedAndWhen) {
  AudioSystem audio;
  audio.Mixer("Sfx").SetFloat("Volume", -6.0206f);
  audio.Update(0.5);
  uint32_t src = audio.NewSourceId();
  audio.Play({.clip = audio.Clip("coin"),
              .volume = 0.8f,
              .mixer = "Sfx",
              .source = src,
              .sourceName = "sfxAudioSource"});
  audio.Update(0.25);
  audio.Play({.clip = audio.Clip("ambient_city"), .loop = true, .sourceName = "ambient"});

  ASSERT_EQ(audio.played().size(), 2u);
  const PlayRecord& a = audio.played()[0];
  EXPECT_EQ(a.clip, "coin");
  EXPECT_EQ(a.source, "sfxAudioSource");
  EXPECT_EQ(a.mixer, "Sfx");
  EXPECT_FLOAT_EQ(a.volume, 0.8f);
  // The recorded gain includes the mixer, 0.8 * 0.5 = 0.4, while the recorded volume stays as
  // requested.
  EXPECT_NEAR(a.gain, 0.4f, 1e-4f);
  EXPECT_DOUBLE_EQ(a.time, 0.5);
  EXPECT_EQ(audio.played()[1].clip, "ambient_city");
  EXPECT_TRUE(audio.played()[1].loop);
  EXPECT_DOUBLE_EQ(audio.played()[1].time, 0.75);
  // A headless second of audio is exactly a second of samples.
  auto& device = static_cast<SilentAudioDevice&>(audio.device());
  // The updates add up to 0.5 + 0.25 = 0.75 s, hence three quarters of the sample rate.
  EXPECT_EQ(device.framesSubmitted(), kAudioSampleRate * 3 / 4);
}

TEST(AudioSystem, OneShotsEndLoopsContinueSourcesStop) {
  AudioSystem audio;
  uint32_t src = audio.NewSourceId();
  // Both of this source's clips last 0.1 s, so after 0.2 s only looping can explain a voice that
  // still plays. The third voice belongs to no source and must survive StopSource.
  VoiceHandle shot = audio.Play({.clip = Constant("short", 0.3f, 0.1f), .source = src});
  VoiceHandle loop =
      audio.Play({.clip = Constant("loop", 0.3f, 0.1f), .loop = true, .source = src});
  VoiceHandle other = audio.Play({.clip = Constant("other", 0.3f, 0.1f), .loop = true});
  for (int i = 0; i < 12; ++i) audio.Update(1.0 / 60);  // 0.2 s
  EXPECT_FALSE(audio.IsPlaying(shot));
  EXPECT_TRUE(audio.IsPlaying(loop));
  audio.StopSource(src);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsSourcePlaying(src));
  EXPECT_TRUE(audio.IsPlaying(other));
  // A stale handle never reaches the voice that reused its slot.
  VoiceHandle reuse = audio.Play({.clip = Constant("next", 0.3f, 1)});
  // The new voice takes the finished one's slot, so the index alone cannot identify a voice.
  // Stopping through the old handle must have no effect.
  EXPECT_EQ(reuse.index, shot.index);
  audio.Stop(shot);
  EXPECT_TRUE(audio.IsPlaying(reuse));
  EXPECT_EQ(audio.activeVoices(), 2);
}

// Headless the samples are never mixed; voices still end on the frame a mix would end them.
TEST(AudioSystem, WithoutMixingVoicesEndOnTheFramesAMixEndsThem) {
  struct Case {
    float seconds, pitch;
    bool loop;
  };
  // The cases include ends that fall between frames: 0.25 s at pitch 2 lasts 0.125 s, or 7.5
  // frames, and 0.33 s at half pitch lasts 39.6 frames. A loop and an empty clip cover the
  // extremes.
  for (Case c : {Case{0.1f, 1, false}, Case{0.25f, 2, false}, Case{0.33f, 0.5f, false},
                 Case{0.1f, 1.3f, true}, Case{0.0f, 1, false}}) {
    AudioSystem mixed(std::make_unique<SilentAudioDevice>(true));
    AudioSystem advanced;
    ASSERT_FALSE(advanced.device().wantsSamples());
    VoiceHandle a =
        mixed.Play({.clip = Constant("a", 0.3f, c.seconds), .pitch = c.pitch, .loop = c.loop});
    VoiceHandle b =
        advanced.Play({.clip = Constant("a", 0.3f, c.seconds), .pitch = c.pitch, .loop = c.loop});
    for (int frame = 0; frame < 60; ++frame) {
      mixed.Update(1.0 / 60);
      advanced.Update(1.0 / 60);
      // Comparing on every frame catches an end that is one frame early or late, which a check
      // after the loop would miss.
      ASSERT_EQ(mixed.IsPlaying(a), advanced.IsPlaying(b))
          << c.seconds << " " << c.pitch << " frame " << frame;
    }
  }
}

TEST(AudioSystem, PitchChangesPlaybackLength) {
  AudioSystem audio;
  // Length is divided by pitch: 0.2 s becomes 0.1 s at pitch 2 and 0.4 s at 0.5. The checks at
  // 0.15 s and 0.35 s fall just after the first end and just before the second.
  VoiceHandle fast = audio.Play({.clip = Constant("a", 0.3f, 0.2f), .pitch = 2});
  VoiceHandle slow = audio.Play({.clip = Constant("b", 0.3f, 0.2f), .pitch = 0.5f});
  for (int i = 0; i < 9; ++i) audio.Update(1.0 / 60);  // 0.15 s
  EXPECT_FALSE(audio.IsPlaying(fast));
  for (int i = 0; i < 12; ++i) audio.Update(1.0 / 60);  // 0.35 s
  EXPECT_TRUE(audio.IsPlaying(slow));
}

TEST(AudioWav, RoundTripAndDownmix) {
  AudioClip clip{"ramp", 22050, {}};
  // The ramp runs from about -0.83 to 0.82, staying inside full scale so that nothing is clipped
  // on the way.
  for (int i = 0; i < 100; ++i) clip.samples.push_back(float(i - 50) / 60.0f);
  ClipRef back = ParseWav("ramp", EncodeWav(clip));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sampleRate, 22050);
  ASSERT_EQ(back->samples.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(back->samples[i], clip.samples[i], 1e-4f);

  // 8-bit stereo: left 255, right 1 mix to silence; left 192, right 192 to 0.5.
  std::string wav = "RIFF....WAVEfmt ";
  // Appends the low n bytes of v, least significant first, as WAV requires: put(8000, 4) writes 40
  // 1F 00 00 in hex.
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
  };
  // In order: format chunk size 16, PCM, 2 channels, 8000 Hz, 16000 bytes a second, 2 bytes per
  // frame, 8 bits per sample.
  put(16, 4), put(1, 2), put(2, 2), put(8000, 4), put(16000, 4), put(2, 2), put(8, 2);
  wav += "data";
  put(4, 4);
  // 8-bit WAV samples are unsigned around 128. So 255 and 1 are +127 and -127, which cancel, and
  // 192 is 64/128 = 0.5 on both sides.
  wav += std::string{char(255), char(1), char(192), char(192)};
  ClipRef st = ParseWav("st", wav);
  ASSERT_TRUE(st);
  ASSERT_EQ(st->samples.size(), 2u);
  EXPECT_NEAR(st->samples[0], 0.0f, 1e-6f);
  EXPECT_NEAR(st->samples[1], 0.5f, 1e-6f);
}

TEST(AudioWav, BadFilesLogOneErrorAndGiveNothing) {
  const std::string good = EncodeWav(AudioClip{"x", 44100, {0.1f, 0.2f}});
  std::string compressed = good;
  // The format tag follows the 12-byte RIFF header and the 8-byte chunk header, so its low byte is
  // at offset 20.
  compressed[20] = 2;  // ADPCM
  // The first 36 bytes hold the RIFF header and the format chunk, so the cut falls just before the
  // data chunk.
  std::string noData = good.substr(0, 36);
  const std::string cases[] = {"", "RIFF", "not a wav file at all", compressed, noData};
  for (const std::string& bytes : cases) {
    // A new capture for each input keeps the count at one per bad file.
    LogCapture log;
    EXPECT_FALSE(ParseWav("bad", bytes));
    EXPECT_EQ(log.Count("not a readable WAV"), 1u);
  }
  LogCapture log;
  AudioSystem audio;
  EXPECT_FALSE(audio.Clip("no_such_sound"));
  // The second request for the same missing clip must not log again, so a sound asked for
  // repeatedly cannot flood the log.
  EXPECT_FALSE(audio.Clip("no_such_sound"));
  EXPECT_EQ(log.Count("unknown clip"), 1u);
  EXPECT_FALSE(audio.Play({.clip = nullptr}));
}

TEST(AudioSoundSet, EverySoundIsAudibleAndBounded) {
  ASSERT_GE(ProceduralSoundNames().size(), 20u);
  for (const std::string& name : ProceduralSoundNames()) {
    ClipRef clip = MakeProceduralSound(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_GT(clip->Length(), 0.04f) << name;
    EXPECT_LT(clip->Length(), 10.0f) << name;
    float peak = 0, energy = 0;
    for (float s : clip->samples) {
      // This has to come before the peak: std::max keeps the old value when compared with NaN, so
      // a broken sample would otherwise go unnoticed there.
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
      energy += s * s;
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.2f) << name;
    // The root mean square guards against a clip that is one loud click followed by near silence,
    // which the peak alone would accept.
    EXPECT_GT(std::sqrt(energy / float(clip->samples.size())), 0.01f) << name;
    if (name.starts_with("ambient_") || name.starts_with("loop_")) {
      // The loop seam is no louder a jump than the loop's own sample-to-sample steps.
      float maxStep = 0;
      for (size_t i = 1; i < clip->samples.size(); ++i)
        maxStep = std::max(maxStep, std::fabs(clip->samples[i] - clip->samples[i - 1]));
      // When a loop wraps, the last sample is followed by the first. A jump much larger than the
      // clip's normal steps would be heard as a click.
      EXPECT_LE(std::fabs(clip->samples.front() - clip->samples.back()), maxStep * 1.5f) << name;
    }
  }
  EXPECT_FALSE(MakeProceduralSound("nope"));
}

}  // namespace
}  // namespace sr

namespace sr {
namespace {

// SDL's "disk" driver writes what the device plays to a file: the desktop path end to end.
TEST(AudioSdlDevice, QueuedSamplesReachTheDevice) {
  const std::string file = ::testing::TempDir() + "sr_audio_disk.raw";
  // The driver and its output file are chosen through the environment, so both must be set before
  // the device is created.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::unique_ptr<AudioDevice> device = CreateSdlAudioDevice();
  if (!device) GTEST_SKIP() << "SDL audio not available in this build";
  EXPECT_FALSE(device->silent());
  auto audio = std::make_unique<AudioSystem>(std::move(device));
  audio->Play({.clip = GenerateClip("tone", 1.0f, [](float) { return 0.5f; })});
  // The driver plays in real time: feed it for a third of a second like a running game.
  for (int i = 0; i < 20; ++i) {
    audio->Update(1.0 / 60);
    // Each update supplies 1/60 s of sound, about 16.7 ms, and the sleep keeps pace with the
    // driver.
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
  }
  audio.reset();  // closes the device, which flushes the file
  unsetenv("SDL_AUDIODRIVER");
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_TRUE(f);
  // The device may write silence before the first queued samples arrive.
  std::vector<float> samples(kAudioSampleRate * 2);
  size_t n = std::fread(samples.data(), sizeof(float), samples.size(), f);
  std::fclose(f);
  std::remove(file.c_str());
  ASSERT_GT(n, 1000u);
  int constant = 0;
  // The file is compared with the tone's 0.5 sample by sample. The required count is well below
  // what was fed, leaving room for silence at the start.
  for (size_t i = 0; i < n; ++i) constant += std::fabs(samples[i] - 0.5f) < 1e-4f;
  EXPECT_GT(constant, kAudioSampleRate / 10) << n << " samples read";
}

}  // namespace
}  // namespace sr
