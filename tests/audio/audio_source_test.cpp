/*
 * Plays clips through AudioSource components and checks the shared AudioSystem they feed. A source
 * names its mixer in output, and the system logs each started sound in played() and counts the
 * voices still sounding. The engine's frame system moves audio time forward, so finished one-shots
 * disappear only as frames are stepped.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"

namespace sr {
namespace {

// The audio system is installed globally, so the destructor removes it again. The destructor's
// body runs before the engine member is destroyed, which means remaining sources are torn down
// with no system installed.
class AudioSources : public ::testing::Test {
 protected:
  AudioSources() {
    // Passing true makes the silent device ask for mixed samples, which the peak checks rely on.
    AudioSystem::Install(std::make_unique<AudioSystem>(std::make_unique<SilentAudioDevice>(true)));
    RegisterAudioComponents(engine.registry());
    engine.AddSystem<AudioFrameSystem>();
  }
  ~AudioSources() override { AudioSystem::Install(nullptr); }
  AudioSystem& audio() { return AudioSystem::Get(); }
  Engine engine;
};

TEST_F(AudioSources, LoopsOneShotsAndStopping) {
  GameObject& o = engine.CreateObject("loopsAudioSource");
  AudioSource& src = o.AddComponent<AudioSource>();
  src.output = "Sfx";
  src.loop = true;
  src.PlayClip("loop_train");
  src.PlayOneShot("coin", 0.5f);
  engine.StepFrames(30);
  EXPECT_TRUE(src.isPlaying());
  ASSERT_EQ(audio().played().size(), 2u);
  EXPECT_EQ(audio().played()[0].clip, "loop_train");
  EXPECT_EQ(audio().played()[0].source, "loopsAudioSource");
  EXPECT_TRUE(audio().played()[0].loop);
  EXPECT_FLOAT_EQ(audio().played()[1].volume, 0.5f);
  // Playing again replaces the main clip (the car loop stops the train loop).
  src.PlayClip("loop_car");
  engine.Step();
  // One voice is left: the coin has ended by itself and the car loop has taken the place of the
  // train loop.
  EXPECT_EQ(audio().activeVoices(), 1);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(audio().activeVoices(), 0);
  // Disabling stops it too.
  src.Play();
  src.SetEnabled(false);
  EXPECT_EQ(audio().activeVoices(), 0);
}

TEST_F(AudioSources, SilencedMixerRecordsZeroGainAndTimeAdvances) {
  audio().Mixer("Sfx").SetFloat("Volume", kSilentDb);
  GameObject& o = engine.CreateObject("sfx");
  AudioSource& src = o.AddComponent<AudioSource>();
  src.output = "Sfx";
  engine.StepFrames(60);
  src.PlayOneShot("button_click");
  ASSERT_EQ(audio().played().size(), 1u);
  // A muted sound is still recorded, with gain 0, so the log shows what was requested even when
  // nothing can be heard.
  EXPECT_EQ(audio().played()[0].gain, 0.0f);
  EXPECT_NEAR(audio().played()[0].time, 1.0, 1e-6);
  EXPECT_EQ(audio().played()[0].frame, 60);
  auto& device = static_cast<SilentAudioDevice&>(audio().device());
  engine.Step();
  EXPECT_EQ(device.lastPeak(), 0.0f);
  audio().Mixer("Sfx").SetFloat("Volume", 0);
  src.PlayOneShot("button_click");
  engine.Step();
  EXPECT_GT(device.lastPeak(), 0.1f);
}

TEST_F(AudioSources, ASourceFromBeforeAReplacedSystemStopsOnlyItself) {
  AudioSource& old = engine.CreateObject("old").AddComponent<AudioSource>();
  old.PlayClip("loop_car");
  AudioSystem::Install(std::make_unique<AudioSystem>());  // a new system numbers from 1 again
  AudioSource& fresh = engine.CreateObject("fresh").AddComponent<AudioSource>();
  fresh.loop = true;
  fresh.PlayClip("ambient_park");
  // Both sources may carry the same number, each from its own system. Stopping the old one must
  // not silence the new one's loop.
  old.Stop();
  EXPECT_TRUE(fresh.isPlaying());
  EXPECT_FALSE(old.isPlaying());
  // The old source still works after the swap and plays on the new system.
  old.PlayOneShot("coin");
  fresh.Stop();
  EXPECT_EQ(audio().activeVoices(), 1);  // the old source's coin
}

TEST_F(AudioSources, PlayOnAwakeAndMissingClips) {
  GameObject& o = engine.CreateObject("ambient");
  // The object is inactive while the component is set up, so clip and playOnAwake are in place
  // before activation starts the sound.
  o.SetActive(false);
  AudioSource& src = o.AddComponent<AudioSource>();
  src.clip = "ambient_beach";
  src.playOnAwake = true;
  src.loop = true;
  EXPECT_TRUE(audio().played().empty());
  o.SetActive(true);
  ASSERT_EQ(audio().played().size(), 1u);
  EXPECT_TRUE(src.isPlaying());
  src.PlayClip("not_a_sound");  // logged once, nothing plays, nothing breaks
  // The failed request still ends the loop that was playing, and adds no entry to the log of
  // played sounds.
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(audio().played().size(), 1u);
}

}  // namespace
}  // namespace sr
