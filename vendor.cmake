# The vendor's details: the one place a vendor changes before building.
# VENDOR_NAME is the company the packages and Windows' file properties name.
# peakcalc shows VENDOR_PHONE in its contact line; dbmconv's About box shows
# all of them. The values below are placeholders that reach nobody.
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
