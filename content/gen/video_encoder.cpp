/*
 * Turns raw pictures and samples into an MP4 held in memory. The input is checked first, then the
 * muxer and the encoders are set up, and only then is the header written, because it describes the
 * streams. Pictures are converted and encoded one by one, the sound follows in blocks, and each
 * encoder is drained with an empty frame before the trailer closes the file. A session object owns
 * the FFmpeg objects, so any step can simply return with an error.
 */
#include "content/gen/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace qylvane::content {
namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return text;
}

// The MP4 muxer goes back to fill in sizes, so the output must seek: bytes in memory that it can.
struct MemoryOutput {
  Bytes bytes;
  // Where the next write lands. A seek may set it past the end; the next write then grows the
  // bytes and the gap is filled with zeros.
  std::int64_t position = 0;

  static int Write(void* opaque, std::uint8_t* data, int size) {
    auto* out = static_cast<MemoryOutput*>(opaque);
    const auto end = static_cast<size_t>(out->position) + static_cast<size_t>(size);
    // Writing inside the existing bytes overwrites them, and only the part past the end makes them
    // grow: 20 bytes at position 90 of 100 give 110.
    if (out->bytes.size() < end) out->bytes.resize(end);
    std::memcpy(out->bytes.data() + out->position, data, static_cast<size_t>(size));
    out->position += size;
    return size;
  }
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    auto* out = static_cast<MemoryOutput*>(opaque);
    const auto size = static_cast<std::int64_t>(out->bytes.size());
    // A request for the size only; the position must stay as it is.
    if (whence & AVSEEK_SIZE) return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = out->position; break;
      case SEEK_END: base = size; break;
      default: return AVERROR(EINVAL);
    }
    if (base + offset < 0) return AVERROR(EINVAL);
    out->position = base + offset;
    return out->position;
  }
};

// Everything FFmpeg hands out, freed in one place whichever step fails.
struct Session {
  // The io context keeps a pointer to this member, so the session must stay in place while io
  // exists. Members are destroyed after the destructor's body, so the output outlives io.
  MemoryOutput output;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  // Both streams belong to the format context and are freed with it.
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  // These calls accept null, so a session that was only partly set up is released the same way.
  ~Session() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
    // FFmpeg may have replaced the buffer it was given, so the one to free is the one io holds
    // now, and it has to go before io does.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  // Sends one frame (none: the end) and writes every packet that comes out.
  int Encode(AVCodecContext* codec, AVStream* stream, AVFrame* sent) {
    // One frame may yield no packet or several, hence the loop. EAGAIN means that the encoder
    // wants more input and EOF that it is drained; both count as success.
    int result = avcodec_send_frame(codec, sent);
    if (result < 0) return result;
    while ((result = avcodec_receive_packet(codec, packet)) == 0) {
      // A picture lasts one tick of the frame rate. Without it the muxer ends the clip's edit list at
      // the last picture's start, and players drop that picture.
      if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration <= 0) packet->duration = 1;
      // The muxer may choose another time base when the header is written, so it is read from the
      // stream here: picture 3 at 10 a second is tick 3 for the encoder and 3072 in a stream of
      // 1/10240 s.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The call takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      if ((result = av_interleaved_write_frame(format, packet)) < 0) return result;
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
  }
};

}  // namespace

std::optional<Bytes> VideoEncoder::Mp4(const VideoSource& source, std::string* error) {
  auto fail = [error](const std::string& why) -> std::optional<Bytes> {
    if (error) *error = why;
    return std::nullopt;
  };
  const size_t pictureBytes = static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4;
  // The sizes must be even because YUV 4:2:0 stores one colour sample for each block of 2 × 2
  // pixels.
  if (source.width <= 0 || source.height <= 0 || source.width % 2 || source.height % 2 || source.frameRate <= 0 ||
      source.pictures.empty()) {
    return fail("a clip needs an even size, a frame rate and pictures");
  }
  for (const auto& picture : source.pictures) {
    // The scaler reads width × 4 bytes for each row without knowing the vector's size, so a short
    // picture would be read past its end. At 180 × 320 the size is 230400 bytes.
    if (picture.size() != pictureBytes) return fail("a picture is not width × height × 4 bytes");
  }
  // This setting is global to the process, not to this clip.
  av_log_set_level(AV_LOG_ERROR);

  Session s;
  if (avformat_alloc_output_context2(&s.format, nullptr, "mp4", nullptr) < 0) return fail("no MP4 muxer");
  s.format->flags |= AVFMT_FLAG_BITEXACT;
  constexpr int kBufferSize = 32 * 1024;
  // FFmpeg may free or replace this buffer itself, so it has to come from av_malloc.
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  s.io = avio_alloc_context(buffer, kBufferSize, 1, &s.output, nullptr, &MemoryOutput::Write, &MemoryOutput::Seek);
  if (!s.io) return fail("out of memory");
  s.format->pb = s.io;

  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!videoCodec) return fail("no MPEG-4 encoder");
  s.video = avcodec_alloc_context3(videoCodec);
  s.video->width = source.width;
  s.video->height = source.height;
  s.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, so a picture's index serves as its timestamp.
  s.video->time_base = AVRational{1, source.frameRate};
  s.video->framerate = AVRational{source.frameRate, 1};
  s.video->gop_size = source.frameRate;
  // Without B-frames, packets leave the encoder in the order in which the pictures are shown.
  s.video->max_b_frames = 0;
  s.video->thread_count = 1;
  // QSCALE makes the encoder follow the fixed quality below and not a bit rate. GLOBAL_HEADER puts
  // the codec's setup data into the context, from which the MP4 header takes it. Both must be set
  // before the encoder is opened.
  s.video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_GLOBAL_HEADER;
  s.video->global_quality = FF_QP2LAMBDA * 2;
  if (int r = avcodec_open2(s.video, videoCodec, nullptr); r < 0) return fail("MPEG-4 encoder: " + AvError(r));
  s.videoStream = avformat_new_stream(s.format, nullptr);
  // Copied only after opening, since that is when the encoder fills in its setup data.
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
  s.videoStream->time_base = s.video->time_base;

  const bool withSound = !source.sound.empty();
  if (withSound) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!audioCodec) return fail("no AAC encoder");
    s.audio = avcodec_alloc_context3(audioCodec);
    s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = source.sampleRate;
    s.audio->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    s.audio->bit_rate = 96000;
    s.audio->time_base = AVRational{1, source.sampleRate};
    s.audio->thread_count = 1;
    s.audio->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int r = avcodec_open2(s.audio, audioCodec, nullptr); r < 0) return fail("AAC encoder: " + AvError(r));
    s.audioStream = avformat_new_stream(s.format, nullptr);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.audioStream->time_base = s.audio->time_base;
  }

  if (int r = avformat_write_header(s.format, nullptr); r < 0) return fail("MP4 header: " + AvError(r));
  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (!s.frame || !s.packet) return fail("out of memory");

  s.scaler =
      sws_getContext(source.width, source.height, AV_PIX_FMT_RGBA, source.width, source.height, AV_PIX_FMT_YUV420P,
                     SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!s.scaler) return fail("no RGBA to YUV conversion");
  for (size_t i = 0; i < source.pictures.size(); ++i) {
    // Each picture gets a fresh buffer, because the encoder may still hold a reference to the
    // previous one.
    av_frame_unref(s.frame);
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = source.width;
    s.frame->height = source.height;
    if (av_frame_get_buffer(s.frame, 0) < 0) return fail("out of memory");
    const std::uint8_t* planes[1] = {source.pictures[i].data()};
    const int strides[1] = {source.width * 4};
    sws_scale(s.scaler, planes, strides, 0, source.height, s.frame->data, s.frame->linesize);
    s.frame->pts = static_cast<std::int64_t>(i);
    // In fixed-quality mode the encoder takes the quality from each frame, so setting it on the
    // context alone is not enough.
    s.frame->quality = s.video->global_quality;
    if (int r = s.Encode(s.video, s.videoStream, s.frame); r < 0) return fail("MPEG-4 encoding: " + AvError(r));
  }
  // An empty frame tells the encoder that no more pictures come and releases the packets it still
  // holds.
  if (int r = s.Encode(s.video, s.videoStream, nullptr); r < 0) return fail("MPEG-4 encoding: " + AvError(r));

  if (withSound) {
    const int frameSize = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
    const bool smallLast = (s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
    const auto total = static_cast<std::int64_t>(source.sound.size());
    for (std::int64_t at = 0; at < total; at += frameSize) {
      const int count = static_cast<int>(std::min<std::int64_t>(frameSize, total - at));
      av_frame_unref(s.frame);
      s.frame->format = AV_SAMPLE_FMT_FLTP;
      s.frame->sample_rate = source.sampleRate;
      // An encoder that cannot take a short last block gets a full one padded with silence: 96000
      // samples in blocks of 1024 leave 768, so 256 zeros follow.
      s.frame->nb_samples = smallLast ? count : frameSize;
      av_channel_layout_copy(&s.frame->ch_layout, &s.audio->ch_layout);
      if (av_frame_get_buffer(s.frame, 0) < 0) return fail("out of memory");
      auto* samples = reinterpret_cast<float*>(s.frame->data[0]);
      std::fill(samples, samples + s.frame->nb_samples, 0.0f);
      std::copy(source.sound.begin() + at, source.sound.begin() + at + count, samples);
      // The time base is one sample, so the block's offset is its timestamp.
      s.frame->pts = at;
      if (int r = s.Encode(s.audio, s.audioStream, s.frame); r < 0) return fail("AAC encoding: " + AvError(r));
    }
    if (int r = s.Encode(s.audio, s.audioStream, nullptr); r < 0) return fail("AAC encoding: " + AvError(r));
  }

  if (int r = av_write_trailer(s.format); r < 0) return fail("MP4 trailer: " + AvError(r));
  // The io buffer may still hold the last bytes, so it is emptied into the output before the bytes
  // are moved out.
  avio_flush(s.io);
  return std::move(s.output.bytes);
}

}  // namespace qylvane::content
