# The vendor's details: the one place a vendor changes before building.
# peakcalc shows VENDOR_PHONE in its contact line; dbmconv's About box shows
# the contact details; VENDOR_NAME names the vendor in the packages, the
# desktop's software centre and Windows' file properties; the meter picture
# shows VENDOR_NAME, VENDOR_PHONE and VENDOR_WEB (art/render.sh). The Debian
# package's maintainer is VENDOR_NAME <VENDOR_EMAIL_2> and its homepage
# https://VENDOR_WEB: debian/control, debian/copyright and debian/changelog
# write them out, and the release's preflight fails where they differ.
# VENDOR_ID_PREFIX is the vendor's domain reversed: each program's desktop
# entry, icon and AppStream id is VENDOR_ID_PREFIX.<program>. Chosen once
# before the first release and never changed: users' menus, panels and
# software centres hold on to it (docs/releasing.md). The details below are
# placeholders that reach nobody; the release refuses to sign them with the
# vendor's keys.
set(VENDOR_NAME      "Ornavik")
set(VENDOR_ADDRESS   "示例省示例市示例路 1 号")
set(VENDOR_PHONE     "+86-000-00000000")
set(VENDOR_MOBILE    "000-0000-0000")
set(VENDOR_FAX       "+86-000-00000001")
set(VENDOR_POSTCODE  "000000")
set(VENDOR_EMAIL     "sales@example.com")
set(VENDOR_EMAIL_2   "support@example.com")
set(VENDOR_WEB       "www.example.com")
set(VENDOR_WEB_2     "www.example.org")
set(VENDOR_ID_PREFIX "com.example")
