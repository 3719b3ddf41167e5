#!/bin/sh
# PLAYFILE.CMD: plays one sound file for Pelorus (its hourly chime and the Test button of the
# Time/Date options), with paplay, else aplay, else not at all. The program passes
# FILE=C:\PELORUS\CHIME.WAV: a platform path, turned into this machine's path by the drives the
# program has (PELORUS_DRIVES "C=/some/dir;D=/other" first, else C: $XDG_CONFIG_HOME, H: $HOME,
# Z: /). A plain host path works as well. Nothing here runs what the argument says.
lower() { printf '%s' "$1" | tr '[:upper:]' '[:lower:]'; }

# The path $2 (slashes) below $1, each part matched without regard to case, as the platform
# matches file names.
resolve() {
    at=$1
    old_ifs=$IFS
    IFS=/
    for part in $2; do
        [ -n "$part" ] || continue
        if [ -e "$at/$part" ]; then
            at=$at/$part
            continue
        fi
        want=$(lower "$part")
        found=
        for entry in "$at"/* "$at"/.[!.]*; do
            [ -e "$entry" ] || continue
            if [ "$(lower "${entry##*/}")" = "$want" ]; then
                found=$entry
                break
            fi
        done
        [ -n "$found" ] || found=$at/$part
        at=$found
    done
    IFS=$old_ifs
    printf '%s' "$at"
}

f=${1-}
case $f in [Ff][Ii][Ll][Ee]=*) f=${f#*=} ;; esac
case $f in
[A-Za-z]:*)
    letter=$(printf '%s' "$f" | cut -c1 | tr '[:lower:]' '[:upper:]')
    rest=$(printf '%s' "${f#??}" | tr '\134' '/')
    dir=
    old_ifs=$IFS
    IFS=';'
    for entry in ${PELORUS_DRIVES-}; do
        case $entry in "$letter"=* | "$(printf '%s' "$letter" | tr '[:upper:]' '[:lower:]')"=*) dir=${entry#*=} ;; esac
    done
    IFS=$old_ifs
    if [ -z "$dir" ]; then
        case $letter in
        C) dir=${XDG_CONFIG_HOME:-${HOME-}/.config} ;;
        H) dir=${HOME-} ;;
        Z) dir= ;;
        *) exit 0 ;;
        esac
    fi
    f=$(resolve "$dir" "$rest")
    ;;
esac
[ -f "$f" ] || exit 0
if command -v paplay >/dev/null 2>&1; then
    exec paplay -- "$f"
elif command -v aplay >/dev/null 2>&1; then
    exec aplay -q -- "$f"
fi
exit 0
