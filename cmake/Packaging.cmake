# The Debian package: `cpack -G DEB` in the build folder. Run-time library
# dependencies come from the binaries through dpkg-shlibdeps.
if(WIN32)
    include(cmake/windows/Packaging.cmake)
    return()
endif()
set(CPACK_PACKAGE_NAME "laser-calculators")
set(CPACK_PACKAGE_VENDOR "${VENDOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${VENDOR_NAME} <${VENDOR_EMAIL_2}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Peak power and dBm/mW calculators for laser and fibre-optic work")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "peakcalc converts between the average and the peak power of a pulsed light source; "
    "dbmconv converts optical power between dBm and mW on a pictured power meter.")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese texts need a CJK font, which no binary links against.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)
