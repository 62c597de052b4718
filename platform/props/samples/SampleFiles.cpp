/*
 * Writes sample files byte by byte, or through TagLib, libjpeg, Exiv2 and libzip where those
 * libraries write the format. The RIFF files (WAV, AVI) share the little-endian put16/put32
 * writers and the chunk framers. The PDF writers share pdfObjects, which fixes the object numbers,
 * and pdfCrossReference, which needs each object's byte offset as laid out. The sparse writers put
 * real bytes only where a reader looks and extend the file with truncate, so the rest is a hole.
 * Failures throw std::runtime_error naming the path.
 */
#include "platform/props/samples/SampleFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <zip.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace foliant::samples {
namespace {

// Appends the low 16 bits of v, low byte first: 0x1234 gives 0x34, 0x12; higher bits are ignored.
void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so the whole value is little-endian: 36 gives 24 00 00 00.
void put32(std::string& s, unsigned v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// Replaces any existing file; a failed open or write leaves the stream failed, and the check after
// the write catches it.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + ": " + path);
}

} // namespace

// The samples are written first and TagLib then reopens that file; with no tags the file stays a
// bare RIFF. For example, 2 s at 8000 Hz gives 16000 samples.
void writeWav(const std::string& path, int seconds, int sampleRate, const std::map<std::string, std::string>& tags) {
  writeWavSamples(path, static_cast<unsigned>(seconds * sampleRate), sampleRate);
  if (tags.empty()) return;
  TagLib::RIFF::WAV::File file(path.c_str());
  if (!file.isValid()) fail("TagLib cannot open the WAV it wrote", path);
  TagLib::PropertyMap map;
  for (const auto& [name, value] : tags) map.insert(name, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
  file.ID3v2Tag()->setProperties(map);
  if (!file.save()) fail("TagLib cannot save", path);
}

void writeWavSamples(const std::string& path, unsigned samples, int sampleRate) {
  // The format is 16-bit mono, so each sample takes two bytes, all zero.
  const unsigned dataBytes = samples * 2;
  std::string wav = "RIFF";
  // The RIFF size counts what follows it: "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's
  // header (8) make 36, so 1000 samples give 36 + 2000 = 2036.
  put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, static_cast<unsigned>(sampleRate));
  // The byte rate is the sample rate times the 2-byte block, followed by the block size and 16
  // bits a sample.
  put32(wav, static_cast<unsigned>(sampleRate * 2));
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, dataBytes);
  wav.append(dataBytes, '\0');
  writeBytes(path, wav);
}

void writeMp3(const std::string& path, int frames, const std::string& rateTag) {
  // MPEG-1 Layer III without CRC, 128 kbps, 44100 Hz, no padding, stereo: 417 bytes a frame.
  constexpr unsigned kFrameBytes = 144 * 128000 / 44100;
  // 144 * 128000 / 44100 is 417.96, and integer division keeps 417; every byte after the header
  // stays zero.
  std::string frame(kFrameBytes, '\0');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xFB);
  frame[2] = static_cast<char>(0x90);
  std::string mp3;
  // With a tag, the stream holds frames + 1 frames: the tag frame, then `frames` silent ones.
  if (!rateTag.empty()) {
    std::string tagFrame = frame;
    // After the header and the 32 bytes of stereo side information: the tag, its flags
    // (frame count and byte count present), then the counts, big-endian.
    std::string tag = rateTag;
    const auto putBig32 = [&tag](unsigned v) {
      for (int shift = 24; shift >= 0; shift -= 8) tag += static_cast<char>((v >> shift) & 0xFF);
    };
    putBig32(3);
    putBig32(static_cast<unsigned>(frames));
    // The byte count includes the tag frame but the frame count does not: 10 frames give 10 and 11
    // * 417 = 4587.
    putBig32(static_cast<unsigned>(frames + 1) * kFrameBytes);
    // Overwrites tag.size() bytes from offset 36, which is 4 header bytes plus 32 of side
    // information; the frame keeps its 417-byte length.
    tagFrame.replace(36, tag.size(), tag);
    mp3 += tagFrame;
  }
  for (int i = 0; i < frames; ++i) mp3 += frame;
  writeBytes(path, mp3);
}

// Compresses a uniform grey image with libjpeg, closes the file, then lets Exiv2 reopen it to add
// the EXIF entries.
void writeJpeg(const std::string& path, int width, int height,
               const std::vector<std::pair<std::string, std::string>>& exif) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) fail("cannot write", path);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the size and colour fields must be set before it is
  // called.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 50, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // One row of width × 3 RGB samples, all 128, is reused for every scanline.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3, 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(out);
  if (exif.empty()) return;
  auto image = Exiv2::ImageFactory::open(path);
  Exiv2::ExifData data;
  for (const auto& [key, value] : exif) data[key] = value;
  image->setExifData(data);
  image->writeMetadata();
}

namespace {

// A RIFF chunk holds the id, the data size (without padding), the data, and a zero byte when the
// size is odd so the next chunk starts on an even offset: 5 data bytes make 8 + 5 + 1 = 14.
std::string chunk(const std::string& id, const std::string& data) {
  std::string c = id;
  put32(c, static_cast<unsigned>(data.size()));
  c += data;
  if (data.size() % 2 != 0) c += '\0';
  return c;
}

std::string list(const std::string& type, const std::string& body) { return chunk("LIST", type + body); }

} // namespace

void writeAvi(const std::string& path, int frames, const std::vector<std::pair<std::string, std::string>>& info) {
  // Each frame is 16 × 16 × 3 = 768 bytes.
  constexpr unsigned kSide = 16, kFrameBytes = kSide * kSide * 3, kRate = 25;
  std::string avih;
  // The main AVI header, in order: 40000 microseconds a frame, 768 × 25 = 19200 bytes a second,
  // padding, flags, total frames, initial frames, one stream, buffer size, width, height, and four
  // reserved fields.
  for (const unsigned v : {1'000'000u / kRate, kFrameBytes * kRate, 0u, 0x10u, static_cast<unsigned>(frames), 0u, 1u,
                           kFrameBytes, kSide, kSide, 0u, 0u, 0u, 0u}) {
    put32(avih, v);
  }
  std::string strh = "vidsDIB ";
  // After the type and handler come: flags, priority and language, initial frames, scale 1 and
  // rate 25, start, length in frames, buffer size, quality -1 and sample size.
  for (const unsigned v : {0u, 0u, 0u, 1u, kRate, 0u, static_cast<unsigned>(frames), kFrameBytes, 0xFFFFFFFFu, 0u}) {
    put32(strh, v);
  }
  put16(strh, 0); put16(strh, 0); put16(strh, kSide); put16(strh, kSide);
  std::string strf;
  // This is the 40-byte bitmap header: 16 × 16, one plane, 24 bits, compression 0, 768 image
  // bytes, and the remaining fields zero.
  put32(strf, 40); put32(strf, kSide); put32(strf, kSide); put16(strf, 1); put16(strf, 24);
  put32(strf, 0); put32(strf, kFrameBytes); put32(strf, 0); put32(strf, 0); put32(strf, 0); put32(strf, 0);
  const std::string hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
  std::string infoBody;
  // Each INFO value gets a terminating zero, so "Title" becomes 6 bytes; a 4-character value
  // becomes 5 bytes and chunk adds a pad byte.
  for (const auto& [id, value] : info) infoBody += chunk(id, value + std::string(1, '\0'));
  std::string movi, idx1;
  // Index offsets count from the movi list's type field, so frame chunks sit at 4, 780, 1556, each
  // 8 + 768 further on.
  unsigned offset = 4;
  for (int i = 0; i < frames; ++i) {
    movi += chunk("00db", std::string(kFrameBytes, static_cast<char>(i)));
    idx1 += "00db";
    put32(idx1, 0x10);
    put32(idx1, offset);
    put32(idx1, kFrameBytes);
    offset += 8 + kFrameBytes;
  }
  std::string body = "AVI " + hdrl + (info.empty() ? std::string() : list("INFO", infoBody)) + list("movi", movi) +
                     chunk("idx1", idx1);
  std::string riff = "RIFF";
  put32(riff, static_cast<unsigned>(body.size()));
  writeBytes(path, riff + body);
}

// libzip reads the part buffers only when zip_close writes the archive, so they must outlive the
// loop; `parts` stays alive for the whole call.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) fail("cannot create ZIP", path);
  bool first = true;
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing.
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      // A failed add leaves the source with the caller, so it is freed here before the archive is
      // dropped unwritten.
      zip_source_free(source);
      zip_discard(archive);
      fail("cannot add " + name + " to", path);
    }
    if (first) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    first = false;
  }
  if (zip_close(archive) != 0) {
    // A failed close leaves the archive open, so it is discarded before throwing.
    zip_discard(archive);
    fail("cannot write ZIP", path);
  }
}

namespace {

// A PDF of `pages` empty pages whose information dictionary is `infoDict`, with or without
// its cross-reference table and trailer.
// Comment lines of about `bytes` bytes in all.
std::string pdfComments(std::size_t bytes) {
  // Appends whole 80-byte lines until at least `bytes` are reached: 100 gives 160 bytes, and 0
  // gives none.
  std::string out;
  const std::string line = "% " + std::string(77, '-') + "\n";
  while (out.size() < bytes) out += line;
  return out;
}

// Objects 1 to N of a PDF of `pages` empty pages: catalog, page tree, information
// dictionary (object 3), pages; each "N 0 obj ... endobj".
std::vector<std::string> pdfObjects(int pages, const std::string& infoDict) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Pages are numbered from 4 on, so 2 pages give kids "4 0 R 5 0 R " and 5 objects in all.
  for (int i = 0; i < pages; ++i) kids += std::to_string(4 + i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back(infoDict);
  for (int i = 0; i < pages; ++i) objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Each object's number is its position plus one, which the fixed references "1 0 R", "2 0 R"
    // and "3 0 R" rely on.
    objects[i] = std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  return objects;
}

// The cross-reference table of objects at `offsets` and the trailer, the table at `at`.
std::string pdfCrossReference(const std::vector<std::uint64_t>& offsets, std::uint64_t at) {
  // Entry 0 heads the free list, and every entry is exactly 20 bytes; the count is the number of
  // objects plus one, so 5 objects give "0 6".
  std::string xref = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::uint64_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
    xref += line;
  }
  return xref + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
}

std::string pdfDocument(int pages, const std::string& infoDict, bool withCrossReference, std::size_t padding = 0) {
  std::string pdf = "%PDF-1.4\n" + pdfComments(padding);
  std::vector<std::uint64_t> offsets;
  for (const std::string& object : pdfObjects(pages, infoDict)) {
    // The offset is taken before the object is appended, so it marks where "N 0 obj" starts: with
    // no padding, object 1 is at 9, right after the header.
    offsets.push_back(pdf.size());
    pdf += object;
  }
  pdf += pdfComments(padding);
  if (!withCrossReference) return pdf;
  return pdf + pdfCrossReference(offsets, pdf.size());
}

std::string pdfInfoDict(const std::vector<std::pair<std::string, std::string>>& info) {
  std::string infoDict = "<<";
  for (const auto& [key, value] : info) infoDict += " /" + key + " (" + value + ")";
  return infoDict + " >>";
}

// `bytes`, then zeros up to `size` bytes in all (a hole: no disk is used for them).
void writeSparse(const std::string& path, const std::string& bytes, std::uint64_t size) {
  writeBytes(path, bytes);
  // truncate only lengthens the file; when `size` is not beyond the bytes, the file stays as
  // written.
  if (size > bytes.size() && ::truncate(path.c_str(), static_cast<off_t>(size)) != 0) fail("cannot extend", path);
}

std::string syncSafe(std::uint32_t v) {
  std::string s;
  // Produces four bytes of 7 bits each, highest first: 200 gives 00 00 01 48; bits past 28 are
  // lost.
  for (int shift = 21; shift >= 0; shift -= 7) s += static_cast<char>((v >> shift) & 0x7F);
  return s;
}

// An ID3v2.3 tag holding the title, whose header states `claimedSize` (at least its frames).
std::string id3Tag(const std::string& title, std::uint32_t claimedSize) {
  std::string frame = "TIT2";
  const std::string text = std::string(1, '\0') + title;  // ISO-8859-1
  frame += static_cast<char>(0);
  frame += static_cast<char>(0);
  // Only the low two bytes of the big-endian frame size are set, taken from the text's length
  // including its encoding byte.
  frame += static_cast<char>(text.size() >> 8);
  frame += static_cast<char>(text.size() & 0xFF);
  frame += std::string(2, '\0');  // flags
  frame += text;
  // A claimed size below the frame's length is raised to it: the title "Song" gives 5 text bytes,
  // a 15-byte frame and a stated size of 15.
  return "ID3\x03" + std::string(2, '\0') + syncSafe(std::max<std::uint32_t>(claimedSize, frame.size())) + frame;
}

// Frames of MPEG-1 layer III, 128 kbit/s at 44.1 kHz (417 bytes each).
std::string mpegFrames(std::size_t count) {
  std::string frames;
  frames.reserve(count * 417);
  // Each frame is the same 4-byte header followed by 413 zeros.
  for (std::size_t i = 0; i < count; ++i) frames += std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
  return frames;
}

} // namespace

void writePdf(const std::string& path, int pages, const std::vector<std::pair<std::string, std::string>>& info,
              std::size_t padding) {
  writeBytes(path, pdfDocument(pages, pdfInfoDict(info), true, padding));
}

void writeSparsePdf(const std::string& path, std::uint64_t size, std::uint64_t bodyAt, std::uint64_t infoAt,
                    int pages, const std::vector<std::pair<std::string, std::string>>& info) {
  // Object 3 (index 2) is the information dictionary; it is kept out of the body so it can sit at
  // its own offset.
  const std::vector<std::string> objects = pdfObjects(pages, pdfInfoDict(info));
  constexpr std::size_t kInfo = 2;
  std::vector<std::pair<std::uint64_t, std::string>> pieces = {{0, "%PDF-1.4\n"}};
  std::vector<std::uint64_t> offsets(objects.size());
  std::string body;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i == kInfo) continue;
    offsets[i] = bodyAt + body.size();
    body += objects[i];
  }
  pieces.emplace_back(bodyAt, body);
  // The information dictionary goes after the body where the two would meet.
  if (infoAt >= bodyAt && infoAt < bodyAt + body.size()) infoAt = bodyAt + body.size();
  // For example, bodyAt 1000, a 300-byte body and infoAt 1100 move the dictionary to 1300.
  offsets[kInfo] = infoAt;
  pieces.emplace_back(infoAt, objects[kInfo]);
  // The table's length is measured with `size` as its start, and the table is then placed that
  // many bytes before the end.
  const std::size_t tableBytes = pdfCrossReference(offsets, size).size();
  if (size < tableBytes) fail("too small for its objects", path);
  pieces.emplace_back(size - tableBytes, pdfCrossReference(offsets, size - tableBytes));
  // Once sorted by offset, neighbouring pieces must not overlap: bodyAt 5 clashes with the 9-byte
  // header at 0 and throws.
  std::sort(pieces.begin(), pieces.end());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i - 1].first + pieces[i - 1].second.size() > pieces[i].first) fail("objects overlap", path);
  }
  writeBytes(path, "");
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) fail("cannot extend", path);
  // Opened for update so nothing is truncated; the gaps between the pieces stay holes.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [offset, bytes] : pieces) {
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!out.flush()) fail("cannot write", path);
}

void writePdfWithNestedTitle(const std::string& path, std::size_t depth, bool dictionaries, std::size_t padding) {
  const std::string open = dictionaries ? "<</A " : "[";
  const std::string close = dictionaries ? ">>" : "]";
  std::string title;
  // Depth 3 gives "[[[]]]", or "<</A <</A <</A >>>>>>" with dictionaries; the reserve matches that
  // length exactly.
  title.reserve(depth * (open.size() + close.size()));
  for (std::size_t i = 0; i < depth; ++i) title += open;
  for (std::size_t i = 0; i < depth; ++i) title += close;
  writeBytes(path, pdfDocument(1, "<< /Title " + title + " >>", true, padding));
}

void writePdfWithoutCrossReference(const std::string& path, std::uint64_t size) {
  writeSparse(path, pdfDocument(1, "<< /Title (Lost) >>", false), size);
}

void writeMp3(const std::string& path, const std::string& title, std::size_t frames) {
  writeBytes(path, id3Tag(title, 0) + mpegFrames(frames));
}

void writeMp3ThenZeros(const std::string& path, const std::string& title, std::uint64_t size) {
  writeSparse(path, id3Tag(title, 0) + mpegFrames(3), size);
}

void writeMp3WithOversizedTag(const std::string& path, const std::string& title, std::uint32_t claimedTagBytes) {
  // The tag's size is a 28-bit number.
  claimedTagBytes = std::min<std::uint32_t>(claimedTagBytes, 0x0FFFFFFF);
  // The length covers the 10-byte header, the claimed bytes and room for three frames, so 1000
  // claimed gives 2261; everything after the title frame is zeros.
  writeSparse(path, id3Tag(title, claimedTagBytes), std::uint64_t{claimedTagBytes} + 10 + 3 * 417);
}

void writeOoxmlWithEntries(const std::string& path, const std::string& title, std::size_t entries) {
  std::vector<std::pair<std::string, std::string>> parts;
  parts.reserve(entries + 2);
  // The content-types part comes first, so writeZip stores it uncompressed; the package holds
  // entries + 2 parts.
  parts.emplace_back("[Content_Types].xml", "<Types/>");
  parts.emplace_back("docProps/core.xml", "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>" + title +
                                              "</dc:title></cp:coreProperties>");
  for (std::size_t i = 0; i < entries; ++i) parts.emplace_back("word/media/part" + std::to_string(i), std::string());
  writeZip(path, parts);
}

void writeTiffWithDirectoriesAtTheEnd(const std::string& path, std::uint64_t size, std::uint16_t width,
                                      std::uint16_t height) {
  // TIFF 6.0: header, then directories of 12-byte entries (tag, type, count, value or offset).
  std::string bytes;
  const auto u16 = [&bytes](std::uint16_t v) { bytes.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); };
  const auto u32 = [&u16](std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v & 0xFFFF));
    u16(static_cast<std::uint16_t>(v >> 16));
  };
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  // With size 4096, the first directory is at 3072, the EXIF directory at 3072 + 42 = 3114 (count,
  // three entries, next offset), and the rational at 3114 + 18 = 3132.
  const std::uint32_t first = static_cast<std::uint32_t>(size - 1024);
  const std::uint32_t exif = first + 2 + 3 * 12 + 4;
  const std::uint32_t rational = exif + 2 + 12 + 4;
  u16(3);
  entry(256, 3, 1, width);
  entry(257, 3, 1, height);
  entry(34665, 4, 1, exif);
  u32(0);
  u16(1);
  entry(33437, 5, 1, rational);
  u32(0);
  // The FNumber rational is 28/10.
  u32(28);
  u32(10);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) fail("cannot write", path);
  // "II" marks little-endian, 42 identifies TIFF, and the first directory's offset follows, low
  // byte first.
  const char header[8] = {'I', 'I', 42, 0, static_cast<char>(first & 0xFF), static_cast<char>((first >> 8) & 0xFF),
                          static_cast<char>((first >> 16) & 0xFF), static_cast<char>(first >> 24)};
  // The steps stop at the first failure, and fclose runs either way; the bytes between the header
  // and the directories are never written.
  const bool written = std::fwrite(header, 1, sizeof header, out) == sizeof header &&
                       std::fseek(out, static_cast<long>(first), SEEK_SET) == 0 &&
                       std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
                       ::ftruncate(::fileno(out), static_cast<off_t>(size)) == 0;
  if (std::fclose(out) != 0 || !written) fail("cannot write", path);
}

} // namespace foliant::samples
