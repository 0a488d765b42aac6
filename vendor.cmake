# The vendor's details: the one place a vendor changes before building.
# peakcalc shows VENDOR_PHONE in its contact line; dbmconv's About box shows
# the contact details; VENDOR_NAME names the vendor in the packages, the
# desktop's software centre and Windows' file properties; the meter picture
# shows VENDOR_NAME, VENDOR_PHONE and VENDOR_WEB (art/render.sh). The
# contact details below are placeholders that reach nobody.
set(VENDOR_NAME     "Ornavik")
set(VENDOR_ADDRESS  "示例省示例市示例路 1 号")
set(VENDOR_PHONE    "+86-000-00000000")
set(VENDOR_MOBILE   "000-0000-0000")
set(VENDOR_FAX      "+86-000-00000001")
set(VENDOR_POSTCODE "000000")
set(VENDOR_EMAIL    "sales@example.com")
set(VENDOR_EMAIL_2  "support@example.com")
set(VENDOR_WEB      "www.example.com")
set(VENDOR_WEB_2    "www.example.org")
