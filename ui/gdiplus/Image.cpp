#include "GdiplusImage.h"

#include "GdiplusNative.h"

#include <cstdint>
#include <utility>

namespace quellor {

namespace {

// The PNG decoded into premultiplied pixels of `scale`, or nullptr.
std::unique_ptr<CImageImpl> DecodePng(std::span<const unsigned char> bytes, int scale) {
  auto decoded = std::make_shared<DecodedPixelsNative>();
  if (!DecodeImageNative(bytes.data(), bytes.size(), *decoded)) return nullptr;
  auto impl = std::make_unique<CImageImpl>();
  // The buffer keeps the decoded rows alive: no copy.
  auto* data = reinterpret_cast<unsigned char*>(decoded->pixels.data());
  impl->pixels = CPixelBuffer::Wrap(data, decoded->width, decoded->height, decoded->width * 4, scale, decoded);
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

// The packed pixels in a buffer of `scale`, or nullptr.
std::unique_ptr<CImageImpl> UnpackImage(const PackedPixels& packed, int scale) {
  auto impl = std::make_unique<CImageImpl>();
  impl->pixels = CPixelBuffer::Create(packed.width, packed.height, scale);
  if (impl->pixels == nullptr || !UnpackPixels(packed, impl->pixels->Data())) return nullptr;
  return impl;
}

// The double-size rendering from wherever it comes from, or nullptr.
std::unique_ptr<CImageImpl> DecodeDoubleSize(const DoubleSizeSource& source) {
  return source.png.empty() ? UnpackImage(source.packed, 2) : DecodePng(source.png, 2);
}

}  // namespace

CImage::CImage() = default;
CImage::CImage(std::unique_ptr<CImageImpl> impl) : m_impl(std::move(impl)) {}
CImage::~CImage() = default;
CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;

CImage CImage::FromPng(std::span<const unsigned char> bytes) { return CImage(DecodePng(bytes, 1)); }

CImage CImage::FromConstPixels(int width, int height, std::span<const unsigned char> pixels) {
  if (width <= 0 || height <= 0) return CImage();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) return CImage();
  if (reinterpret_cast<std::uintptr_t>(pixels.data()) % alignof(std::uint32_t) != 0) return CImage();
  // Only read: CGraphics refuses a read-only target and MutablePixels()
  // hands none out, so nothing ever writes through this pointer.
  auto* data = const_cast<unsigned char*>(pixels.data());
  auto impl = std::make_unique<CImageImpl>();
  impl->readOnly = true;
  // The pixels belong to their owner, who outlives the image.
  impl->pixels = CPixelBuffer::Wrap(data, width, height, static_cast<int>(rowBytes), 1, nullptr);
  if (impl->pixels == nullptr) return CImage();
  return CImage(std::move(impl));
}

CImage CImage::Create(int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return CImage();
  auto impl = std::make_unique<CImageImpl>();
  impl->pixels = CPixelBuffer::Create(width * scale, height * scale, scale);
  if (impl->pixels == nullptr) return CImage();
  return CImage(std::move(impl));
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

const CPixelBuffer* CImage::Pixels() const { return IsEmpty() ? nullptr : m_impl->pixels.get(); }

CPixelBuffer* CImage::MutablePixels() {
  if (IsEmpty() || IsReadOnly()) return nullptr;
  return m_impl->pixels.get();
}

PixelBufferRef CImage::SharePixels() const { return IsEmpty() ? nullptr : m_impl->pixels; }

const CPixelBuffer* CImage::PixelsForScale(int scale) const {
  if (IsEmpty()) return nullptr;
  CImageImpl* impl = m_impl.get();
  if (scale < 2 || GetScale() >= 2 || impl->doubleSizeSource.IsEmpty()) return Pixels();
  if (!impl->doubleSizeTried) {
    impl->doubleSizeTried = true;
    std::unique_ptr<CImageImpl> decoded =
        impl->doubleSizeAhead.valid() ? impl->doubleSizeAhead.get() : DecodeDoubleSize(impl->doubleSizeSource);
    // Only a rendering of exactly twice the size stands in for the image.
    if (decoded != nullptr && decoded->pixels->Width() == 2 * GetPixelWidth() &&
        decoded->pixels->Height() == 2 * GetPixelHeight()) {
      impl->doubleSize = std::move(decoded);
    }
  }
  return impl->doubleSize != nullptr ? impl->doubleSize->pixels.get() : Pixels();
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
