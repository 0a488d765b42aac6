#!/usr/bin/env bash
# The installer as a person runs it, in a Chinese and in an English locale:
# each page pictured (windows-installer-<zh|en>-<page>.png) and its texts,
# read by page_probe, checked for that language's: NSIS's own pages, the
# vendor's name in the footer. Return goes from page to page as far as the
# install; then the uninstaller the same way, after which nothing is left.
#   run by tools/release/windows/make-and-prove.sh
set -euo pipefail
# shellcheck source=tools/lib/windows-proof.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../lib/windows-proof.sh"
# shellcheck source=tools/lib/window-driving.sh
. "$project_root/tools/lib/window-driving.sh"

shots="$build/screenshots"
page_probe="$(find "$build" -maxdepth 4 -name page_probe.exe -print -quit)"
# Chinese, made with glibc's own definition for this run alone: the
# machine's locales stay as they are.
locales="$run/locales"
mkdir -p "$locales"
localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" 2>>"$logs/installer-pages.log" \
    || fail "localedef could not make zh_CN.UTF-8 (Debian's locales package)"

# name|Chinese title|English title
pages=(
    "welcome|欢迎使用 激光计算器 安装程序|Welcome to 激光计算器 Setup"
    "licence|许可证协议|License Agreement"
    "scope|选择用户|Choose Users"
    "folder|选择安装位置|Choose Install Location"
    "progress|安装完成|Installation Complete"
    "finish|激光计算器 安装程序结束|Completing 激光计算器 Setup"
)
uninstall_pages=(
    "uninstall-confirm|卸载 激光计算器|Uninstall 激光计算器"
    "uninstall-end|卸载完成|Uninstallation Complete"
)

# page_texts: what the installer's or the uninstaller's window shows.
page_texts() {
    rm -f "$run/page.txt"
    wine "$page_probe" "$(winpath "$run/page.txt")" 激光计算器 >/dev/null 2>&1 && cat "$run/page.txt"
}
shows() { page_texts | grep -qF "$1"; }
# walk zh|en PAGE...: for each PAGE, waits for its title, pictures it, checks
# it, and presses Return.
walk() {
    local language="$1" page name zh en title other texts window footer said
    shift
    for page in "$@"; do
        IFS='|' read -r name zh en <<<"$page"
        if [ "$language" = zh ]; then title="$zh" other="$en"; else title="$en" other="$zh"; fi
        if ! wait_until 60 shows "$title"; then
            fail_check "$language, page $name: no window shows \"$title\" (it shows: $(page_texts | tr '\n' '|'))"
            return 1
        fi
        window="$(visible_window 10 --name 激光计算器)" || true
        steady_picture "$shots/windows-installer-$language-$name.png" "$window" || true
        texts="$(page_texts)"
        # The welcome and finish pages have no footer.
        footer="$vendor" said=", the footer $vendor"
        [[ $name != welcome && $name != finish ]] || footer="$title" said=""
        if grep -qF "$footer" <<<"$texts" && ! grep -qF "$other" <<<"$texts"; then
            pass "$language, page $name: \"$title\"$said (windows-installer-$language-$name.png)"
        else
            fail_check "$language, page $name: $(tr '\n' '|' <<<"$texts")"
        fi
        timeout 10 xdotool windowfocus --sync "$window" || true
        xdotool key Return
    done
}
ended() { [ -s "$run/pages-status" ]; }
progdir_gone() { [ ! -e "$progdir" ]; }

for language in zh en; do
    if [ "$language" = zh ]; then
        environment=(LOCPATH="$locales" LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8)
    else
        environment=(LC_ALL=C.UTF-8 LANG=C.UTF-8)
    fi
    rm -f "$run/pages-status"
    (
        status=0
        env "${environment[@]}" wine "$installer" >>"$logs/installer-pages.log" 2>&1 || status=$?
        echo "$status" >"$run/pages-status"
    ) &
    if walk "$language" "${pages[@]}" && wait_until 60 ended && [ "$(cat "$run/pages-status")" = 0 ] \
        && [ -f "$progdir/bin/peakcalc.exe" ]; then
        pass "$language: Return through the installer's ${#pages[@]} pages installs, exit code 0"
    else
        fail_check "$language: the installer run through its pages: exit code $(cat "$run/pages-status" 2>/dev/null || echo none)"
    fi
    wait
    env "${environment[@]}" wine "$progdir/Uninstall.exe" >>"$logs/installer-pages.log" 2>&1 || true
    if walk "$language" "${uninstall_pages[@]}" && wait_until 60 progdir_gone; then
        pass "$language: Return through the uninstaller's pages uninstalls"
    else
        fail_check "$language: the uninstaller run through its pages left $progdir"
    fi
    wineserver -w
done
step_end
