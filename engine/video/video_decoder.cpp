/*
 * Decodes a video held in memory with FFmpeg. Open sets up the input, the picture decoder and,
 * when a sound rate is asked for, the sound decoder. Each Step then reads one packet and puts what
 * comes out into two queues in State: pictures with their times, and stereo float sound. The
 * caller looks at the queues, takes or drops from their fronts, and steps again until finished;
 * the last step drains what the decoders still hold.
 */
#include "engine/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// FFmpeg prints to stderr by default; every failure that matters comes back to us as a code instead.
void QuietFfmpegLog() {
  // The log level is global to the process, so setting it once is enough.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The file's bytes as FFmpeg's input: reads and seeks over memory.
struct MemoryInput {
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  std::int64_t position = 0;

  static int Read(void* opaque, std::uint8_t* buffer, int size) {
    auto* input = static_cast<MemoryInput*>(opaque);
    const std::int64_t left = static_cast<std::int64_t>(input->bytes->size()) - input->position;
    // The end has to be reported as a code, as FFmpeg does not take 0 bytes for the end of the
    // file.
    if (left <= 0) return AVERROR_EOF;
    const int count = static_cast<int>(std::min<std::int64_t>(left, size));
    std::memcpy(buffer, input->bytes->data() + input->position, static_cast<size_t>(count));
    input->position += count;
    return count;
  }
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* input = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<std::int64_t>(input->bytes->size());
    // FFmpeg asks for the size through the seek callback; the position must not change then.
    if (whence & AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    // The force flag may be combined with the origin and has to be masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = input->position; break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    const std::int64_t to = base + offset;
    // Seeking to exactly the end is allowed; the next read then reports the end of the file.
    if (to < 0 || to > size) return AVERROR(EINVAL);
    input->position = to;
    return to;
  }
};

// Holds its own reference to the picture, but does not free it: DropFrames or State's destructor
// must.
struct QueuedFrame {
  double time = 0;
  AVFrame* frame = nullptr;
};

// With a time base of 1/90000, 45000 ticks are 0.5 seconds.
double Seconds(std::int64_t ticks, AVRational base) { return static_cast<double>(ticks) * av_q2d(base); }

}  // namespace

struct VideoDecoder::State {
  std::string name;
  Info info;
  // The rate sound is converted to, in frames per second; 0 or less means no sound is decoded.
  int audioRate = 0;
  MemoryInput input;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int videoIndex = -1;
  // Stays -1 when no sound is decoded, and goes back to -1 when its conversion cannot be set up.
  int audioIndex = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  std::int64_t videoStart = 0;  // the picture stream's first time, in its own ticks
  double lastFrameTime = -1;
  std::deque<QueuedFrame> frames;
  // Left and right values alternate, so one sound frame takes two floats.
  std::vector<float> pendingAudio;
  std::int64_t audioFramesTaken = 0;  // frames dropped or taken before pendingAudio's first
  bool endOfFile = false;
  bool finished = false;
  bool reportedDecodeError = false;

  // Also runs when Open fails halfway, which works because the FFmpeg free functions used here
  // accept null.
  ~State() {
    for (QueuedFrame& queued : frames) av_frame_free(&queued.frame);
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    // The input is released after the format context that reads through it. Its buffer is freed
    // through io because FFmpeg may have replaced the one allocated in Open.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  void ReportDecodeError(int code) {
    // One warning per video, so a damaged file does not flood the log.
    if (reportedDecodeError) return;
    reportedDecodeError = true;
    Log::Warning("Video `" + name + "`: a packet could not be decoded (" + AvError(code) + "); it is skipped");
  }

  // Empties the decoder after each send: a packet may give no picture, one or several, and a
  // decoder left full would refuse the next packet.
  void ReceiveVideo() {
    const AVRational base = format->streams[videoIndex]->time_base;
    while (avcodec_receive_frame(video, frame) == 0) {
      const std::int64_t stamp = frame->best_effort_timestamp;
      // A picture without a stamp follows the last by one picture period: at 25 per second, 2.00
      // is followed by 2.04. An unknown rate of 0 counts as 1.
      double time = stamp == AV_NOPTS_VALUE ? lastFrameTime + 1.0 / std::max(info.frameRate, 1.0)
                                            : Seconds(stamp - videoStart, base);
      time = std::max(time, lastFrameTime);  // pictures are shown in order, whatever their stamps say
      lastFrameTime = time;
      // The clone refers to the same picture data, so the shared frame can be emptied and reused
      // without a pixel copy.
      frames.push_back({time, av_frame_clone(frame)});
      av_frame_unref(frame);
    }
  }

  // Set up from the first decoded frame, whose sample format, rate and channels are what the
  // converter will be given.
  bool OpenResampler(const AVFrame& source) {
    AVChannelLayout in{};
    // Some files give only a channel count; the usual layout for that count is assumed, and mono
    // for no count at all.
    if (source.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || source.ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&in, std::max(source.ch_layout.nb_channels, 1));
    } else if (av_channel_layout_copy(&in, &source.ch_layout) < 0) {
      return false;
    }
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int result = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_FLT, audioRate, &in,
                                     static_cast<AVSampleFormat>(source.format), source.sample_rate, 0, nullptr);
    // Mono sound plays at its own level in both ears, not at the -3 dB a centre speaker gets.
    if (result >= 0 && in.nb_channels == 1) {
      const double bothEars[2] = {1.0, 1.0};
      // The matrix has to be set before swr_init, which would otherwise work out its own mix.
      result = swr_set_matrix(resampler, bothEars, 1);
    }
    av_channel_layout_uninit(&in);
    if (result >= 0) result = swr_init(resampler);
    if (result < 0) {
      Log::Warning("Video `" + name + "`: its sound cannot be converted (" + AvError(result) + "); it plays silent");
      swr_free(&resampler);
      // Makes Step pass over later sound packets, so the setup is not tried again for each frame.
      audioIndex = -1;
      return false;
    }
    return true;
  }

  // Grows the queue by the most the converter could return, then shrinks it to what it did return:
  // with room for 1100 frames and 1024 returned, 2048 floats stay. Null data with count 0 fetches
  // what the converter has buffered.
  void Convert(const std::uint8_t** data, int count) {
    const int room = swr_get_out_samples(resampler, count);
    if (room <= 0) return;
    const size_t at = pendingAudio.size();
    pendingAudio.resize(at + static_cast<size_t>(room) * 2);
    auto* out = reinterpret_cast<std::uint8_t*>(pendingAudio.data() + at);
    const int got = swr_convert(resampler, &out, room, data, count);
    // A failed conversion returns a negative count and adds nothing.
    pendingAudio.resize(at + static_cast<size_t>(std::max(got, 0)) * 2);
  }

  void ReceiveAudio() {
    while (avcodec_receive_frame(audio, frame) == 0) {
      if (resampler || OpenResampler(*frame)) {
        Convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
      }
      av_frame_unref(frame);
      // OpenResampler may have just given up the sound, so the rest is left undecoded.
      if (audioIndex < 0) return;
    }
  }

  // A null packet tells the decoder that no more will come, so that it releases the frames it
  // holds.
  void Send(AVCodecContext* codec, const AVPacket* sent) {
    const int result = avcodec_send_packet(codec, sent);
    if (result < 0 && result != AVERROR_EOF) ReportDecodeError(result);
  }
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoDecoder::~VideoDecoder() = default;

// Every early return destroys the state and with it whatever was opened so far. Only pictures are
// essential: a sound decoder that fails to open costs a warning, not the video.
Result<std::unique_ptr<VideoDecoder>> VideoDecoder::Open(std::string name,
                                                         std::shared_ptr<const std::vector<unsigned char>> bytes,
                                                         int audioRate) {
  QuietFfmpegLog();
  auto state = std::make_unique<State>();
  State& s = *state;
  s.name = std::move(name);
  s.audioRate = audioRate;
  // Null bytes become an empty file and meet the same error.
  s.input.bytes = bytes ? std::move(bytes) : std::make_shared<const std::vector<unsigned char>>();
  const std::string what = "Video `" + s.name + "`";
  if (s.input.bytes->empty()) return Error(what + " is empty");

  constexpr int kBufferSize = 32 * 1024;
  // Has to come from FFmpeg's allocator, since FFmpeg may free or replace it. Once the context
  // exists, the buffer is reached through it.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  s.io = avio_alloc_context(buffer, kBufferSize, 0, &s.input, &MemoryInput::Read, nullptr, &MemoryInput::Seek);
  if (!s.io) {
    av_free(buffer);
    return Error(what + " cannot be read: out of memory");
  }
  s.format = avformat_alloc_context();
  if (!s.format) return Error(what + " cannot be read: out of memory");
  // Must be set before opening: with its own input in place, FFmpeg needs no file name.
  s.format->pb = s.io;
  // On failure FFmpeg frees the context and nulls the pointer, so the destructor does not free it
  // twice.
  if (int r = avformat_open_input(&s.format, nullptr, nullptr, nullptr); r < 0) {
    return Error(what + " is not a video file that can be read: " + AvError(r));
  }
  if (int r = avformat_find_stream_info(s.format, nullptr); r < 0) {
    return Error(what + " has no streams that can be read: " + AvError(r));
  }

  const AVCodec* videoCodec = nullptr;
  s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
  // Told apart from the next case: here there are no pictures at all, there they exist but no
  // decoder fits.
  if (s.videoIndex == AVERROR_STREAM_NOT_FOUND) return Error(what + " has no picture stream");
  if (s.videoIndex < 0 || !videoCodec) return Error(what + " has pictures in a format that cannot be decoded");
  AVStream* videoStream = s.format->streams[s.videoIndex];
  s.video = avcodec_alloc_context3(videoCodec);
  if (!s.video || avcodec_parameters_to_context(s.video, videoStream->codecpar) < 0) {
    return Error(what + ": its picture decoder cannot be set up");
  }
  if (int r = avcodec_open2(s.video, videoCodec, nullptr); r < 0) {
    return Error(what + ": its picture decoder cannot be opened: " + AvError(r));
  }
  Info& info = s.info;
  info.width = videoStream->codecpar->width;
  info.height = videoStream->codecpar->height;
  if (info.width <= 0 || info.height <= 0) return Error(what + " has pictures of no size");
  // The average rate is preferred; the stream's base rate stands in when the average is unknown.
  AVRational rate = videoStream->avg_frame_rate.num > 0 ? videoStream->avg_frame_rate : videoStream->r_frame_rate;
  info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
  if (s.format->duration > 0) {
    info.length = static_cast<double>(s.format->duration) / AV_TIME_BASE;
  } else if (videoStream->duration > 0) {
    info.length = Seconds(videoStream->duration, videoStream->time_base);
  }
  // Without a stored count it is estimated: 10 seconds at 29.97 give 299.7, rounded to 300.
  info.frameCount = videoStream->nb_frames > 0 ? videoStream->nb_frames
                                               : static_cast<std::int64_t>(std::llround(info.length * info.frameRate));
  // Subtracted from each picture's stamp, so a stream whose stamps begin late still starts at time
  // 0.
  s.videoStart = videoStream->start_time == AV_NOPTS_VALUE ? 0 : videoStream->start_time;

  const AVCodec* audioCodec = nullptr;
  // Naming the picture stream makes FFmpeg favour sound that belongs to the same programme.
  const int audioIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, &audioCodec, 0);
  if (audioIndex >= 0 && audioCodec) {
    const AVCodecParameters* params = s.format->streams[audioIndex]->codecpar;
    // The sound facts are recorded even when no sound is to be decoded.
    info.hasAudio = true;
    info.audioSampleRate = params->sample_rate;
    info.audioChannelCount = params->ch_layout.nb_channels;
    if (audioRate > 0) {
      s.audio = avcodec_alloc_context3(audioCodec);
      if (s.audio && avcodec_parameters_to_context(s.audio, params) >= 0 &&
          avcodec_open2(s.audio, audioCodec, nullptr) >= 0) {
        s.audioIndex = audioIndex;
      } else {
        Log::Warning(what + ": its sound decoder cannot be opened; it plays silent");
        avcodec_free_context(&s.audio);
      }
    }
  }
  for (unsigned i = 0; i < s.format->nb_streams; ++i) {
    const int index = static_cast<int>(i);
    // Lets the demuxer skip packets nobody will decode, including the sound when it is not wanted.
    if (index != s.videoIndex && index != s.audioIndex) s.format->streams[i]->discard = AVDISCARD_ALL;
  }

  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) return Error(what + " cannot be read: out of memory");
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(state)));
}

const VideoDecoder::Info& VideoDecoder::info() const { return state_->info; }
bool VideoDecoder::finished() const { return state_->finished; }

// Handles one packet, so a call may queue nothing; callers repeat it until enough is queued or
// finished is set.
void VideoDecoder::Step() {
  State& s = *state_;
  if (s.finished) return;
  if (av_read_frame(s.format, s.packet) >= 0) {
    if (s.packet->stream_index == s.videoIndex) {
      s.Send(s.video, s.packet);
      s.ReceiveVideo();
    } else if (s.packet->stream_index == s.audioIndex && s.audioIndex >= 0) {
      s.Send(s.audio, s.packet);
      s.ReceiveAudio();
    }
    // The packet is reused, so its data must be released before the next read.
    av_packet_unref(s.packet);
    return;
  }
  // The end of the file (or a read that cannot go on): what the decoders still hold comes out.
  s.Send(s.video, nullptr);
  s.ReceiveVideo();
  if (s.audioIndex >= 0) {
    s.Send(s.audio, nullptr);
    s.ReceiveAudio();
    // Fetches the tail the converter keeps back while changing the rate.
    if (s.resampler) s.Convert(nullptr, 0);
  }
  s.finished = true;
}

std::size_t VideoDecoder::queuedFrames() const { return state_->frames.size(); }
// Throws std::out_of_range for an index past the queue.
double VideoDecoder::FrameTime(std::size_t index) const { return state_->frames.at(index).time; }

void VideoDecoder::DropFrames(std::size_t count) {
  auto& frames = state_->frames;
  // Asking for more than is queued empties the queue.
  count = std::min(count, frames.size());
  for (std::size_t i = 0; i < count; ++i) {
    av_frame_free(&frames.front().frame);
    frames.pop_front();
  }
}

// Writes the oldest picture as tightly packed RGBA rows, four bytes a pixel, and removes it from
// the queue. With nothing queued, pixels stays as it was.
void VideoDecoder::TakeFrame(std::vector<std::uint8_t>& pixels) {
  State& s = *state_;
  if (s.frames.empty()) return;
  AVFrame* picture = s.frames.front().frame;
  const int width = s.info.width;
  const int height = s.info.height;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Reused while size and format stay the same and rebuilt when they change, so a picture of
  // another size mid-file is scaled to the size in info.
  s.scaler =
      sws_getCachedContext(s.scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                           width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scaler) {
    std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(s.scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
  }
  DropFrames(1);
}

// A view into the queue: a later Step or DropAudio may move or shift the floats, so it must not be
// kept across them.
std::span<const float> VideoDecoder::audio() const { return state_->pendingAudio; }

// The time of the first pending frame, counted from the frames already removed: 24000 at rate
// 48000 are 0.5 seconds.
double VideoDecoder::audioTime() const {
  return state_->audioRate > 0 ? static_cast<double>(state_->audioFramesTaken) / state_->audioRate : 0;
}

double VideoDecoder::audioEndTime() const {
  if (state_->audioRate <= 0) return 0;
  // With 24000 frames removed and 9600 floats pending, which are 4800 frames, the end at 48000 is
  // 0.6 seconds.
  return static_cast<double>(state_->audioFramesTaken + static_cast<std::int64_t>(state_->pendingAudio.size() / 2)) /
         state_->audioRate;
}

// A negative count drops nothing and a count too large drops all that is pending. Only frames
// really removed move the clock, so audioTime stays in step with the queue.
void VideoDecoder::DropAudio(std::int64_t frames) {
  auto& pending = state_->pendingAudio;
  const auto count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)) * 2, pending.size());
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
  state_->audioFramesTaken += static_cast<std::int64_t>(count / 2);
}

}  // namespace engine
