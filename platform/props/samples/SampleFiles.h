#pragma once
// Small real files with known metadata, written for the tests and the benchmark's tree:
// tagged WAV audio (TagLib), JPEG photos with EXIF (libjpeg + Exiv2), ODF and OOXML
// packages (libzip) and PDF documents. Each throws std::runtime_error naming the path
// when it cannot write.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace foliant::samples {

// PCM WAV, 16-bit mono; `tags` by TagLib property name ("ARTIST", "DATE", ...).
void writeWav(const std::string& path, int seconds, int sampleRate, const std::map<std::string, std::string>& tags);
// The same untagged, `samples` long (a length of any milliseconds).
void writeWavSamples(const std::string& path, unsigned samples, int sampleRate);
// An MPEG-1 Layer III stream of `frames` silent 128 kbps frames at 44.1 kHz, the first of
// them carrying an encoder's tag frame: "Info" (a constant rate, as LAME marks it), "Xing"
// (a variable rate) or none (empty). The tag counts its own frame in the stream's bytes, as
// encoders write it, so the average over the stream comes out above 128 kbps.
void writeMp3(const std::string& path, int frames, const std::string& rateTag);
// A grey JPEG of width x height; `exif` by Exiv2 key ("Exif.Image.Make") with values in
// Exiv2's text form ("28/10" for a rational).
void writeJpeg(const std::string& path, int width, int height,
               const std::vector<std::pair<std::string, std::string>>& exif);
// An uncompressed AVI video of `frames` 16x16 frames at 25 per second, with RIFF INFO
// entries (four-letter ids such as "INAM" title, "ICRD" date).
void writeAvi(const std::string& path, int frames, const std::vector<std::pair<std::string, std::string>>& info);
// A ZIP package of named parts (the first is stored uncompressed, as ODF wants "mimetype").
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts);
// A PDF of `pages` empty pages with the given information entries (values as literal text),
// and `padding` bytes of comments before and after its objects.
void writePdf(const std::string& path, int pages, const std::vector<std::pair<std::string, std::string>>& info,
              std::size_t padding = 0);
// The same as a sparse file of `size` bytes: the header at the start, the catalog and pages
// at `bodyAt`, the information dictionary at `infoAt` (after the body where they would meet),
// the cross-reference table and trailer in the last bytes, a hole between them.
void writeSparsePdf(const std::string& path, std::uint64_t size, std::uint64_t bodyAt, std::uint64_t infoAt,
                    int pages, const std::vector<std::pair<std::string, std::string>>& info);


// Files whose properties would cost seconds and hundreds of megabytes to read whole; the
// large ones are sparse.
// A PDF whose Title is `depth` nested arrays (or dictionaries), with `padding` bytes of
// comments before and after its objects.
void writePdfWithNestedTitle(const std::string& path, std::size_t depth, bool dictionaries, std::size_t padding = 0);
// A PDF without cross-reference table or trailer, `size` bytes long.
void writePdfWithoutCrossReference(const std::string& path, std::uint64_t size);
// An MP3 with an ID3v2 title and `frames` frames of 128 kbit/s (417 bytes each).
void writeMp3(const std::string& path, const std::string& title, std::size_t frames);
// An MP3 with an ID3v2 title and three frames, then zeros up to `size` bytes (a
// preallocated download).
void writeMp3ThenZeros(const std::string& path, const std::string& title, std::uint64_t size);
// An MP3 whose ID3v2 tag (the title first) claims `claimedTagBytes` (at most 256 MiB less
// one byte, the largest size a tag can state), all of them there.
void writeMp3WithOversizedTag(const std::string& path, const std::string& title, std::uint32_t claimedTagBytes);
// A little-endian TIFF of `width` x `height` whose directories (with an EXIF FNumber of
// 2.8) lie in its last KiB, `size` bytes long (at least 4 KiB); the rest is a hole.
void writeTiffWithDirectoriesAtTheEnd(const std::string& path, std::uint64_t size, std::uint16_t width,
                                      std::uint16_t height);
// An OOXML package with a title and `entries` further empty parts.
void writeOoxmlWithEntries(const std::string& path, const std::string& title, std::size_t entries);

} // namespace foliant::samples
