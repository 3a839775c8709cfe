// Decodes a video file held in memory, in file order, on the thread that calls it: pictures are queued
// with their times and converted to RGBA only when taken, so that skipped pictures cost no conversion;
// sound is converted to interleaved stereo float at the rate asked for and kept until taken. A player
// steps it a little ahead of its clock. FFmpeg does the work; nothing of it shows in this header.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

class VideoDecoder {
 public:
  struct Info {
    int width = 0;
    int height = 0;
    double frameRate = 0;
    double length = 0;  // seconds; 0 when the file does not say
    std::int64_t frameCount = 0;
    bool hasAudio = false;  // a sound stream with a decoder
    int audioSampleRate = 0;
    int audioChannelCount = 0;
  };

  // Opens the file, `name` naming it in errors. `audioRate` is the rate the sound is converted to;
  // 0 leaves the sound undecoded (its facts are still in info()). Fails on a file that is no video
  // or whose pictures have no decoder.
  static Result<std::unique_ptr<VideoDecoder>> Open(std::string name,
                                                    std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                    int audioRate);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const Info& info() const;

  // Reads and decodes the next packet; at the end of the file, drains the decoders and finishes. A
  // packet that does not decode is skipped (the first such failure is logged).
  void Step();
  bool finished() const;

  // Pictures decoded and not yet taken, in order of their times (seconds from the clip's start).
  std::size_t queuedFrames() const;
  double FrameTime(std::size_t index) const;
  void DropFrames(std::size_t count);
  // Converts the first queued picture to RGBA (info().width × height × 4 bytes, top row first) into
  // `pixels`, and removes it from the queue.
  void TakeFrame(std::vector<std::uint8_t>& pixels);

  // Sound decoded and not yet taken: interleaved stereo at the rate asked for, its first frame at
  // audioTime() seconds (counted in frames from the clip's start).
  std::span<const float> audio() const;
  double audioTime() const;
  double audioEndTime() const;
  void DropAudio(std::int64_t frames);

 private:
  struct State;
  explicit VideoDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
