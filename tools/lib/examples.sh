# shellcheck shell=bash
# shellcheck disable=SC2034 # the names it sets are for the sourcing script
# Sourced by the scripts that show the programs at work: the one example
# each program is shown with, each field by its accessible name. The values
# have several digits each, so that no field's ink is a lone digit's.

# 10 ns, 20 kHz and 5.5 mW average give 27.5 W peak.
peakcalc_inputs=("脉冲宽度（ns）" 10 "重复频率（kHz）" 20 "平均功率（mW）" 5.5)
peakcalc_key="相互转换"
peakcalc_answer=("峰值功率（W）" 27.5)

# 12.34 dBm is 17.140 mW.
dbmconv_inputs=("dBm 数值" 12.34)
dbmconv_key="dBm 转 mW"
dbmconv_answer=("mW 数值" 17.140)

# The logo's key, which opens the About box.
dbmconv_logo="关于"
