# The Debian package of the installed tree (cpack -G DEB, or scripts/package). Its dependencies
# are the packages of the libraries the program links, found by dpkg-shlibdeps (the browser
# engine's helper process comes with them), plus what it loads or runs by itself: the X11
# platform plugin, the WebP library (opened at run time), the encoder, English text recognition
# and xdg-open.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dravemo)
set(CPACK_PACKAGE_VERSION ${DRAVEMO_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvantel")
set(CPACK_PACKAGE_CONTACT "Dravemo developers <dravemo@dravemo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture to a file, the clipboard or text at one key")
set(CPACK_PACKAGE_DESCRIPTION
  "Dravemo is a small screen-capture tool that lives in one little window and
the notification area. Choose once what to capture (a monitor, a region
frame, a dragged rectangle, a window, a whole web page, a colour) and where
it goes (an image file, text read from the screen, the clipboard, the
printer, a floating picture, an MP4 video, an image service); from then on
Print Screen turns the screen into that output at once.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DRAVEMO_HOME_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libwebp7, ffmpeg, tesseract-ocr-eng, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "tesseract-ocr-kor, tesseract-ocr-jpn, tesseract-ocr-rus, tesseract-ocr-chi-sim, tesseract-ocr-ita, tesseract-ocr-fra")

include(CPack)
