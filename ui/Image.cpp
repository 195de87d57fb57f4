// What CImage does the same on every drawing library: everything but
// making the pixels and keeping the library's own view of them in step
// (ui/ImageImpl.h says what each library does).
#include "ui/ImageImpl.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace quellor {

namespace {

// The double-size rendering from wherever it comes from, or nullptr.
std::unique_ptr<CImageImpl> DecodeDoubleSize(const DoubleSizeSource& source) {
  return source.png.empty() ? UnpackImage(source.packed, 2) : DecodePngImage(source.png, 2);
}

// Only a rendering of exactly twice the size stands in for the image.
bool IsDoubleSizeOf(const std::unique_ptr<CImageImpl>& decoded, const CImage& image) {
  return decoded != nullptr && decoded->pixels != nullptr && decoded->pixels->Width() == 2 * image.GetPixelWidth() &&
         decoded->pixels->Height() == 2 * image.GetPixelHeight();
}

}  // namespace

CImage::CImage() = default;
CImage::CImage(std::unique_ptr<CImageImpl> impl) : m_impl(std::move(impl)) {}
CImage::~CImage() = default;
CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;

CImage CImage::FromPng(std::span<const unsigned char> bytes) { return CImage(DecodePngImage(bytes, 1)); }

CImage CImage::FromPixels(int width, int height, std::span<const unsigned char> pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width > 0 ? width : 0) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height > 0 ? height : 0)) return CImage();
  CImage image = Create(width, height);
  CPixelBuffer* target = image.MutablePixels();
  if (target == nullptr) return image;
  for (int y = 0; y < height; ++y) std::memcpy(target->Row(y), pixels.data() + y * rowBytes, rowBytes);
  return image;
}

CImage CImage::FromConstPixels(int width, int height, std::span<const unsigned char> pixels) {
  if (width <= 0 || height <= 0) return CImage();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) return CImage();
  if (reinterpret_cast<std::uintptr_t>(pixels.data()) % alignof(std::uint32_t) != 0) return CImage();
  // Only read: CGraphics refuses a read-only target and MutablePixels()
  // hands none out, so nothing ever writes through this pointer.
  std::unique_ptr<CImageImpl> impl = WrapConstPixels(width, height, const_cast<unsigned char*>(pixels.data()));
  if (impl == nullptr || impl->pixels == nullptr) return CImage();
  impl->readOnly = true;
  return CImage(std::move(impl));
}

CImage CImage::Create(int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return CImage();
  return CImage(CreateImage(width, height, scale));
}

void CImage::SetDoubleSizePng(std::span<const unsigned char> png) {
  if (m_impl == nullptr) m_impl = std::make_unique<CImageImpl>();
  m_impl->doubleSizeSource = DoubleSizeSource{png, {}};
}

void CImage::SetDoubleSizePixels(int width, int height, std::span<const unsigned char> packed) {
  if (m_impl == nullptr) m_impl = std::make_unique<CImageImpl>();
  m_impl->doubleSizeSource = DoubleSizeSource{{}, PackedPixels{width, height, packed}};
}

bool CImage::HasDoubleSize() const { return m_impl != nullptr && !m_impl->doubleSizeSource.IsEmpty(); }

bool CImage::IsEmpty() const { return m_impl == nullptr || m_impl->pixels == nullptr; }

bool CImage::IsReadOnly() const { return m_impl != nullptr && m_impl->readOnly; }

const CPixelBuffer* CImage::Pixels() const {
  if (IsEmpty()) return nullptr;
  PrepareToReadPixels(*m_impl);
  return m_impl->pixels.get();
}

CPixelBuffer* CImage::MutablePixels() {
  if (IsEmpty() || IsReadOnly()) return nullptr;
  PrepareToWritePixels(*m_impl);
  return m_impl->pixels.get();
}

PixelBufferRef CImage::SharePixels() const {
  if (IsEmpty()) return nullptr;
  PrepareToReadPixels(*m_impl);
  return m_impl->pixels;
}

const CImageImpl* ImplForScale(const CImage& image, int scale) {
  if (image.IsEmpty()) return nullptr;
  CImageImpl* impl = image.Impl();
  if (scale < 2 || image.GetScale() >= 2 || impl->doubleSizeSource.IsEmpty()) return impl;
  if (!impl->doubleSizeTried) {
    impl->doubleSizeTried = true;
    std::unique_ptr<CImageImpl> decoded =
        impl->doubleSizeAhead.valid() ? impl->doubleSizeAhead.get() : DecodeDoubleSize(impl->doubleSizeSource);
    if (IsDoubleSizeOf(decoded, image)) impl->doubleSize = std::move(decoded);
  }
  return impl->doubleSize != nullptr ? impl->doubleSize.get() : impl;
}

const CPixelBuffer* CImage::PixelsForScale(int scale) const {
  const CImageImpl* best = ImplForScale(*this, scale);
  if (best == nullptr) return nullptr;
  // The double-size rendering is never drawn into.
  return best == m_impl.get() ? Pixels() : best->pixels.get();
}

void CImage::DecodeDoubleSizeAhead() {
  if (IsEmpty() || GetScale() >= 2 || m_impl->doubleSizeSource.IsEmpty() || m_impl->doubleSizeTried ||
      m_impl->doubleSizeAhead.valid())
    return;
  // The bytes outlive the image (see SetDoubleSizePng), so the thread may
  // read them whatever becomes of it.
  m_impl->doubleSizeAhead =
      std::async(std::launch::async, [source = m_impl->doubleSizeSource] { return DecodeDoubleSize(source); });
}

CImage CImage::TakeDoubleSizeAhead() {
  if (IsEmpty() || !m_impl->doubleSizeAhead.valid()) return CImage();
  std::unique_ptr<CImageImpl> decoded = m_impl->doubleSizeAhead.get();
  if (!IsDoubleSizeOf(decoded, *this)) {
    // A rendering of the wrong size stays unused, as ImplForScale would
    // leave it.
    m_impl->doubleSizeTried = true;
    return CImage();
  }
  return CImage(std::move(decoded));
}

std::uint32_t CImage::GetPixel(int x, int y) const {
  const CPixelBuffer* pixels = Pixels();
  return pixels != nullptr ? pixels->Pixel(x, y) : 0;
}

int CImage::GetPixelWidth() const { return IsEmpty() ? 0 : m_impl->pixels->Width(); }

int CImage::GetPixelHeight() const { return IsEmpty() ? 0 : m_impl->pixels->Height(); }

int CImage::GetScale() const { return IsEmpty() ? 1 : m_impl->pixels->Scale(); }

int CImage::GetWidth() const { return GetPixelWidth() / GetScale(); }

int CImage::GetHeight() const { return GetPixelHeight() / GetScale(); }

}  // namespace quellor
