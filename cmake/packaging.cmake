# `make package`: a .deb of everything `cmake --install` puts in place, installed under /usr.
set(KQ_MAINTAINER "kqsetup maintainers <kqsetup@example.org>"
    CACHE STRING "Maintainer field of the .deb: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kqsetup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure receipt printers over parallel, serial or network links")
# Lines of the long description, as the control file shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A desktop utility for service technicians that configures and exercises"
    "receipt printers of the KQ product line by sending them command bytes"
    "(ESC/POS and the printers' own configuration commands): auto-disconnect,"
    "print tests, cash drawer, cutter, code pages, NV logos, black-mark offsets,"
    "an LED customer display demo and serial status detection, over a parallel"
    "device, a serial port or raw TCP.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KQ_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese captions need a CJK font; without one they show as boxes. Debian's desktop runs Wayland,
# where Qt falls back to XWayland without its Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-wayland")

include(CPack)
