// Writes a tree of real files for the property benchmark: folders of 1000 files, a quarter
// tagged WAV songs, a quarter JPEG photos with EXIF, a tenth ODF documents,
// a twentieth AVI videos, the rest text.
// a few hundred distinct files of each kind are written through TagLib, Exiv2 and libzip;
// the others are byte copies of them (separate files, so nothing is shared in any cache).
//
// usage: props_tree_gen DIR [FILES]   (default 200000)

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/props/samples/SampleFiles.h"

namespace {

using namespace foliant;

// Each folder holds 1000 files, so file i goes to folder f(i / 1000): file 2345 lands in f2, which
// is created when i reaches 2000.
constexpr int kPerFolder = 1000;
// Templates per kind. A copy of kind k at index i takes template i % 250, so file 260 (a song) is
// a copy of template 10.
constexpr int kDistinct = 250;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the meta.xml of ODF template i. The creator cycles over 17 names and the page count runs
// from 1 to 40, so i = 45 gives title "Report 45", "Writer 11" and 6 pages.
std::string odfMeta(int i) {
  return "<?xml version=\"1.0\"?><office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<office:meta><dc:title>Report " + std::to_string(i) + "</dc:title><meta:initial-creator>Writer " +
         std::to_string(i % 17) + "</meta:initial-creator><meta:document-statistic meta:page-count=\"" +
         std::to_string(1 + i % 40) + "\"/></office:meta></office:document-meta>";
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [FILES]\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  // FILES defaults to 200,000. A non-numeric argument makes atoi return 0, so the templates are
  // still written and removed but no tree file is.
  const int files = argc > 2 ? std::atoi(argv[2]) : 200'000;
  // The result of mkdir is not checked, so a rerun over an existing root proceeds and the ofstream
  // at the end truncates files already there.
  mkdir(root.c_str(), 0755);
  // Templates go into a hidden subfolder so they can be read back into memory and deleted before
  // the tree is written.
  const std::string templates = root + "/.templates";
  mkdir(templates.c_str(), 0755);
  std::vector<std::string> songs, photos, documents, videos;
  try {
    for (int i = 0; i < kDistinct; ++i) {
      const std::string n = std::to_string(i);
      // Tag values cycle with different periods (31 artists, 53 albums, 50 years, 12 tracks), so
      // the benchmark's columns see many distinct values.
      samples::writeWav(templates + "/s" + n + ".wav", 1, 1000,
                        {{"ARTIST", "Artist " + std::to_string(i % 31)}, {"ALBUM", "Album " + std::to_string(i % 53)},
                         {"DATE", std::to_string(1970 + i % 50)}, {"GENRE", i % 2 ? "Folk" : "Jazz"},
                         {"TRACKNUMBER", std::to_string(1 + i % 12)}});
      // Width varies from 16 to 31 with i % 16, so the Dimensions column differs between photos.
      samples::writeJpeg(templates + "/p" + n + ".jpg", 16 + i % 16, 16,
                         {{"Exif.Image.Make", "Maker " + std::to_string(i % 7)},
                          {"Exif.Image.Model", "Model " + std::to_string(i % 29)},
                          {"Exif.Photo.DateTimeOriginal", "2020:01:" + std::to_string(10 + i % 18) + " 10:00:00"}});
      samples::writeZip(templates + "/d" + n + ".odt",
                        {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"meta.xml", odfMeta(i)}});
      samples::writeAvi(templates + "/v" + n + ".avi", 25,
                        {{"INAM", "Clip " + n}, {"ICRD", std::to_string(1990 + i % 30) + "-01-01"}});
      // The bytes of each template are kept in memory, and every later file of that kind is
      // written from them.
      videos.push_back(slurp(templates + "/v" + n + ".avi"));
      songs.push_back(slurp(templates + "/s" + n + ".wav"));
      photos.push_back(slurp(templates + "/p" + n + ".jpg"));
      documents.push_back(slurp(templates + "/d" + n + ".odt"));
    }
  } catch (const std::exception& e) {
    // Any exception from a sample writer ends the run with status 1 before any tree folder is
    // made.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::system(("rm -rf '" + templates + "'").c_str());
  for (int i = 0; i < files; ++i) {
    const std::string folder = root + "/f" + std::to_string(i / kPerFolder);
    // Each folder is created at the first file of its thousand, which relies on i rising from 0.
    if (i % kPerFolder == 0) mkdir(folder.c_str(), 0755);
    // Example: i = 3 gives a song, i = 7 a photo, i = 11 a document, i = 12 a video and i = 13 a
    // text note.
    const int kind = i % 20;  // 5 songs, 5 photos, 2 documents, 1 video, 7 text files in 20
    const std::string n = std::to_string(i);
    std::string path, bytes;
    if (kind < 5) {
      path = folder + "/song" + n + ".wav";
      bytes = songs[static_cast<std::size_t>(i) % songs.size()];
    } else if (kind < 10) {
      path = folder + "/photo" + n + ".jpg";
      bytes = photos[static_cast<std::size_t>(i) % photos.size()];
    } else if (kind < 12) {
      path = folder + "/doc" + n + ".odt";
      bytes = documents[static_cast<std::size_t>(i) % documents.size()];
    } else if (kind < 13) {
      path = folder + "/clip" + n + ".avi";
      bytes = videos[static_cast<std::size_t>(i) % videos.size()];
    } else {
      path = folder + "/note" + n + ".txt";
      // Text notes are not copies; each one holds its own number.
      bytes = "note " + n + "\n";
    }
    // The temporary stream opens, writes and closes within this statement. A failed open or write
    // is not reported.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Prints the requested count, not a count of files confirmed written.
  std::printf("%d files under %s\n", files, root.c_str());
  return 0;
}
