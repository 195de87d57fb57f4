#include "app/BgDlg.h"

#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/Texts.h"

namespace quellor {

namespace {

constexpr int kIconSize = 32;

constexpr std::array<unsigned, kButtonImageSlots> kCloseImages{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER,
                                                               0};
constexpr std::array<unsigned, CAniButton::kFrameCount> kDetectingFrames{IDB_DETECTING_1, IDB_DETECTING_2,
                                                                         IDB_DETECTING_3};
constexpr std::array<unsigned, kButtonImageSlots> kStartImages{IDB_START_NORMAL, 0, IDB_START_HOVER, IDB_START_HOVER,
                                                               0};

// Client pixels of the controls' top-left corners; the animation and the
// start button share theirs.
constexpr CPoint kClosePosition{640, 26};
constexpr CPoint kStartPosition{447, 305};

}  // namespace

CBgDlg::CBgDlg()
    : CTranslucentDialog(IDD_BG_DIALOG, IDB_MAIN_BACKGROUND),
      m_icon(CImage::FromPng(FindIconPng(IDR_MAINFRAME, kIconSize))) {}

void CBgDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_SITE, m_btnSite);
  DDX_Control(pDX, IDC_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_DETECTING, m_btnDetecting);
  DDX_Control(pDX, IDC_START, m_btnStart);
}

bool CBgDlg::OnInitDialog() {
  CTranslucentDialog::OnInitDialog();
  SetIcon(m_icon.Surface(), true);
  SetIcon(m_icon.Surface(), false);
  SetWindowText(texts::kWindowTitle);
  return true;
}

void CBgDlg::OnInitChildrenWnds() {
  // Never drawn and never clicked: no images, not registered.
  m_btnSite.EnableWindow(false);

  m_btnClose.LoadImageList(kCloseImages);
  m_btnClose.SetWindowPos(nullptr, kClosePosition.x, kClosePosition.y, -1, -1, SWP_SHOWWINDOW);
  RegisterButton(&m_btnClose);

  // Hidden through the kit, so that no composition draws it until the start
  // command shows it.
  m_btnDetecting.LoadImageList(kDetectingFrames);
  m_btnDetecting.SetWindowPos(nullptr, kStartPosition.x, kStartPosition.y, -1, -1, SWP_HIDEWINDOW);
  m_btnDetecting.ShowWindow(SW_HIDE);
  m_btnDetecting.SizeToContent();
  m_btnDetecting.SetWindowText("");
  RegisterTranslucentWnd(&m_btnDetecting);

  m_btnStart.LoadImageList(kStartImages);
  m_btnStart.SetWindowPos(nullptr, kStartPosition.x, kStartPosition.y, -1, -1, SWP_SHOWWINDOW);
  RegisterButton(&m_btnStart);
}

}  // namespace quellor
