// The effects loaded at start-up, the per-level music and the moments it starts
// and stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "sound/sound.h"
#include "support/menus_fixtures.h"

namespace hs::test {
namespace {

// Audio lines without their tick: "stream music/x.mp3 loops -1", "stop", ...
std::vector<std::string> calls(const Harness& h) {
  std::vector<std::string> out;
  // Cuts each line after its first space, so "7 stop" becomes "stop". A line with no space is kept
  // whole, because npos + 1 wraps to 0.
  for (const std::string& l : h.audio.lines()) out.push_back(l.substr(l.find(' ') + 1));
  return out;
}

std::string streamLine(const char* file) { return std::string("stream ") + file + " loops -1"; }

LevelDescription levelWithTrack(int track) {
  LevelDescription d = flatLevel();
  d.musicTrack = track;
  return d;
}

// Hands out distinct ids and remembers what was done with them.
struct IdAudio : Audio {
  // What `id` holds depends on `op`: the id handed out for load and open, the stream for
  // playStream and release, the sound for play, the channel for stop.
  struct Call {
    std::string op;
    int id;
    std::string path;
    int loops;
  };
  std::vector<Call> log;
  // One counter serves sounds, streams and channels, so no two share a number and a stream id
  // passed where a channel belongs would show.
  int next = 100;
  SoundId loadSound(const std::string& path) override {
    log.push_back({"load", next, path, 0});
    return next++;
  }
  void play(SoundId s) override { log.push_back({"play", s, "", 0}); }
  StreamId openStream(const std::string& path) override {
    log.push_back({"open", next, path, 0});
    return next++;
  }
  ChannelId playStream(StreamId s, int loops) override {
    log.push_back({"playStream", s, "", loops});
    return next++;
  }
  void stop(ChannelId c) override { log.push_back({"stop", c, "", 0}); }
  void release(StreamId s) override { log.push_back({"release", s, "", 0}); }
};

struct AudioRig {
  // Declared before the game because members are built in this order and the game is set up with
  // it; it also outlives the game.
  IdAudio audio;
  HeadlessGame h{HeadlessSetup().use(audio)};
  Game& g = h.game;
};

TEST(Effects, TwelveLoadedOnceAtStartUpInOrder) {
  AudioRig r;
  startUp(r.g);
  const char* const files[] = {"sounds/throw1.wav",      "sounds/jump1.wav",      "sounds/food1.wav",
                               "sounds/playerdie1.wav",  "sounds/die1.wav",       "sounds/hit1.wav",
                               "sounds/Endbosshit1.wav", "sounds/fireshoot1.wav", "sounds/trexdie1.wav",
                               "sounds/swim1.wav",       "sounds/ending2.wav",    "sounds/button1.wav"};
  // Fatal, because the loops below index the log up to 11.
  ASSERT_EQ(r.audio.log.size(), 12u) << "no music is opened at start-up";
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(r.audio.log[i].op, "load");
    EXPECT_EQ(r.audio.log[i].path, files[i]);
  }
  const Sounds& s = r.g.sounds;
  const SoundId ids[] = {s.throwSound,   s.jumpSound, s.foodSound,    s.playerDieSound,
                         s.dieSound,     s.hitSound,  s.bossHitSound, s.fireShootSound,
                         s.trexDieSound, s.swimSound, s.endingSound,  s.buttonSound};
  // Comparing ids as well as paths catches two sounds stored in each other's fields.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ids[i], r.audio.log[i].id) << files[i];
}

// Starting opens a fresh stream of the track's file and loops it on a channel;
// stopping stops that channel and releases that stream.
TEST(Music, EachTrackStartsAFreshStreamAndStopsWhatItStarted) {
  const char* const files[] = {nullptr,
                               "music/breaking brainz.mp3",
                               "music/i dont know you.mp3",
                               "music/i wish we were making love.mp3",
                               "music/you got somethin to say to me_.mp3",
                               "music/afterworld.mp3",
                               "music/endboss.mp3",
                               "music/F A K.mp3"};
  for (int n = 0; n <= 7; ++n) {
    SCOPED_TRACE(testing::Message() << "track " << n);
    AudioRig r;
    Game& g = r.g;
    g.musicTrack = n;
    for (int round = 0; round < 2; ++round) {
      r.audio.log.clear();
      startMusic(g);
      EXPECT_EQ(g.musicPlaying, 1) << "also for the silent track";
      stopmusics(g);
      EXPECT_EQ(g.musicPlaying, 0);
      stopmusics(g);  // a second stop finds nothing playing
      // Track 0 switches musicPlaying on and off without touching the audio, and leaving here
      // keeps the null files[0] from being read.
      if (n == 0) {
        EXPECT_TRUE(r.audio.log.empty());
        continue;
      }
      // Open, playStream, stop and release: a second stop that did anything would add to the four.
      ASSERT_EQ(r.audio.log.size(), 4u);
      const auto& open = r.audio.log[0];
      const auto& play = r.audio.log[1];
      EXPECT_EQ(open.op, "open");
      EXPECT_EQ(open.path, files[n]);
      EXPECT_EQ(play.op, "playStream");
      EXPECT_EQ(play.id, open.id);
      EXPECT_EQ(play.loops, -1);
      // The channel is not in the log, so it is worked out from the counter: a stream opened as
      // 100 plays on channel 101.
      const int channel = open.id + 1;  // IdAudio hands out ids in turn
      EXPECT_EQ(r.audio.log[2].op, "stop");
      EXPECT_EQ(r.audio.log[2].id, channel);
      EXPECT_EQ(r.audio.log[3].op, "release");
      EXPECT_EQ(r.audio.log[3].id, open.id);
      EXPECT_EQ(g.music.musicHandleChannel[n], -1) << "no channel between a stop and the next start";
    }
  }
}

class LevelMusic : public ::testing::Test {
 protected:
  // The level is put in place before it is entered, and the tick then loads it, which sets
  // levelRunning to 1. The log is not cleared, so a test sees the music that the load started.
  void enter(int level, int track) {
    h.setLevel(level, levelWithTrack(track));
    h.start();
    h.enterLevel(level);
    h.tick();
    ASSERT_EQ(h.g().levelRunning, 1);
  }
  Harness h{{{"a", 30}}};
};

TEST_F(LevelMusic, StartsWithTheLevelAndAgainAfterEveryPause) {
  enter(1, 1);
  Game& g = h.g();
  EXPECT_EQ(calls(h), std::vector<std::string>{streamLine("music/breaking brainz.mp3")});
  const StreamId first = g.music.musicHandle[1];
  for (int round = 0; round < 2; ++round) {
    h.audio.clear();
    tapWidget(h, g.pauseButton);
    EXPECT_EQ(calls(h), (std::vector<std::string>{"play sounds/button1.wav", "stop", "release"}))
        << "the first paused frame stops it";
    h.ticks(3);
    EXPECT_EQ(h.audio.lines().size(), 3u) << "later paused frames find nothing playing";
    h.audio.clear();
    // The pause button also resumes: a second tap brings the game back to kPlaying.
    tapWidget(h, g.pauseButton);
    EXPECT_EQ(calls(h), (std::vector<std::string>{"play sounds/button1.wav", streamLine("music/breaking brainz.mp3")}));
    EXPECT_NE(g.music.musicHandle[1], first) << "a new stream, so it begins at its start";
    EXPECT_EQ(g.gameState, kPlaying);
  }
}

TEST_F(LevelMusic, SilentTrackStaysSilentThroughAPause) {
  enter(28, 0);
  Game& g = h.g();
  EXPECT_EQ(g.musicTrack, 0);
  EXPECT_EQ(g.musicPlaying, 1);
  tapWidget(h, g.pauseButton);
  EXPECT_EQ(g.musicPlaying, 0);
  tapWidget(h, g.resumeButton);
  h.ticks(5);
  EXPECT_EQ(g.musicPlaying, 1);
  // The log still runs from the level's start, so two button sounds and nothing else show that
  // loading, pausing and resuming opened no stream.
  EXPECT_EQ(calls(h), (std::vector<std::string>{"play sounds/button1.wav", "play sounds/button1.wav"}));
}

TEST_F(LevelMusic, DeathPlaysItsSoundOnceAndTheRetryRestartsTheTrack) {
  enter(4, 3);
  Game& g = h.g();
  h.audio.clear();
  g.player.health = 0;  // as a fatal hit leaves him
  int frames = 0;
  // The limit of 200 frames ends the loop if he does not leave the world; the assertion after it
  // then fails instead of the test hanging.
  while (g.levelRunning == 1 && frames < 200) {
    h.tick();
    ++frames;
  }
  ASSERT_EQ(g.levelRunning, 0) << "he sank out of the world";
  EXPECT_EQ(calls(h), (std::vector<std::string>{"play sounds/playerdie1.wav", "stop", "release"}));
  h.audio.clear();
  h.tick();
  EXPECT_EQ(g.levelRunning, 1);
  EXPECT_EQ(g.player.health, 1);
  EXPECT_EQ(calls(h), std::vector<std::string>{streamLine("music/i wish we were making love.mp3")});
}

TEST_F(LevelMusic, FallingOutAliveRestartsTheTrackInTheNextFrame) {
  enter(1, 1);
  Game& g = h.g();
  h.audio.clear();
  // Moved below the world with his health untouched, so it is the fall that ends the level. The
  // music stops before the death sound here, the reverse of the order when his health runs out.
  h.obj(g.player.obj).y = 520;
  h.frame();
  EXPECT_EQ(g.levelRunning, 0);
  EXPECT_EQ(calls(h), (std::vector<std::string>{"stop", "release", "play sounds/playerdie1.wav"}));
  h.audio.clear();
  h.tick();
  EXPECT_EQ(calls(h), std::vector<std::string>{streamLine("music/breaking brainz.mp3")});
}

TEST_F(LevelMusic, CompletionStopsItAndTheMenusAreSilent) {
  enter(2, 1);
  Game& g = h.g();
  h.audio.clear();
  Node& cave = h.obj(g.caveExit);
  // Puts the cave on top of him so that the next tick finds him at the exit, with no walk across
  // the level.
  cave.x = h.obj(g.player.obj).x;
  cave.y = h.obj(g.player.obj).y;
  h.tick();
  ASSERT_EQ(g.gameState, kStageComplete);
  EXPECT_EQ(calls(h), (std::vector<std::string>{"stop", "release", "play sounds/ending2.wav"}));
  // Cleared here and not again, so music started anywhere on the way through level select to the
  // title would appear in the final list.
  h.audio.clear();
  h.ticks(101);
  ASSERT_EQ(g.gameState, kLevelSelect1);
  h.ticks(30);
  tapWidget(h, g.backButton);
  tapWidget(h, g.backButton);
  h.ticks(30);
  EXPECT_EQ(g.gameState, kTitle);
  EXPECT_EQ(calls(h), (std::vector<std::string>{"play sounds/button1.wav", "play sounds/button1.wav"}));
}

// The pause menu's menu button and the same level again: reloaded from its start,
// its track from the beginning.
TEST_F(LevelMusic, LeavingThroughTheMenuAndComingBackReloads) {
  enter(1, 1);
  Game& g = h.g();
  // A copy, not a reference: the move below and the reload must not change what is compared at the
  // end.
  const Node start = h.obj(g.player.obj);
  h.obj(g.player.obj).x += 30;  // somewhere else in the level
  h.ticks(10);
  tapWidget(h, g.pauseButton);
  tapWidget(h, g.menuButton);
  EXPECT_EQ(g.gameState, kWorldSelect);
  h.ticks(5);
  tapWidget(h, g.worldButtons[0]);
  // Cleared after the world button, so its sound stays out; tapping the level button is expected
  // to add the track and nothing else.
  h.audio.clear();
  tapWidget(h, g.levelButtons[0]);
  EXPECT_EQ(g.gameState, kPlaying);
  EXPECT_EQ(g.levelRunning, 1);
  EXPECT_EQ(h.obj(g.player.obj).x, start.x);
  EXPECT_EQ(h.obj(g.player.obj).y, start.y);
  EXPECT_EQ(calls(h), std::vector<std::string>{streamLine("music/breaking brainz.mp3")});
}

}  // namespace
}  // namespace hs::test
