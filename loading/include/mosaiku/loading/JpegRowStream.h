#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "mosaiku/core/LargeBuffer.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/core/RowSource.h"
#include "mosaiku/loading/ColourDescription.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {

class JpegDecompressor;
class JpegLowerRows;

// Whether a stream may take a second core for the lower part of the picture:
// worth it for one photo at a time, a loss where every core has a photo.
enum class SecondCore { Unused, Used };

// A JPEG file decoded row by row as a page writer asks for the rows, so that
// a page can be written without holding the whole picture. The rows are the
// very rows LoadJpegFile would give, and the same files fail with the same
// errors: the header's when the stream opens, the data's when the row or the
// end is reached. Rows between those asked for are passed over without the
// work of decoding them wherever that leaves the asked-for rows unchanged.
// Told which rows will be wanted, a stream of one scan may decode its lower
// part on a second core meanwhile, where the rows of that part fit in memory.
class JpegRowStream final : public RowSource {
 public:
  JpegRowStream(const std::filesystem::path& path, int displayDepth);
  // The same for a file already read whole; libjpeg's buffers must fit in `memoryBudget`.
  JpegRowStream(LargeBuffer file, int displayDepth, std::size_t memoryBudget = DecodeMemoryBudget(),
                SecondCore secondCore = SecondCore::Unused);
  ~JpegRowStream() override;

  int Width() const override;
  int Height() const override;
  PictureRow Row(int y) override;
  void Expect(RowSelection wanted) override;

  // What the file says about the colour space of the rows' values.
  const ColourDescription& Colour() const;

  // Whether Expect() has set a second decoder on the lower part.
  bool DecodesInTwoParts() const { return lowerPart_ != nullptr; }

  // Passes over the rows nobody asked for and reads the end of the file, so
  // that damage anywhere fails the stream as it fails a load.
  void Finish() override;

 private:
  // Passes over the rows before y and decodes row y, unless it is already decoded.
  void DecodeThrough(int y);

  LargeBuffer file_;  // first: libjpeg reads from it until the end
  const int displayDepth_;
  const std::size_t memoryBudget_;
  const SecondCore secondCore_;
  std::unique_ptr<JpegDecompressor> decompressor_;
  Picture row_;
  std::unique_ptr<JpegLowerRows> lowerPart_;  // the rows from lowerStart_ on, when split
  int lowerStart_ = 0;
};

}  // namespace mosaiku
