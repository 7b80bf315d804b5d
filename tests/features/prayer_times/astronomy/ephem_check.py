#!/usr/bin/env python3
"""Checks computed prayer instants against PyEphem, an independent ephemeris.

Reads one JSON object a line on stdin:
  {"id": ..., "lat": deg, "lng": deg, "date": "YYYY-MM-DD",
   "fajrAngle": deg, "ishaAngle": deg or null, "shadow": 1|2, "mayBound": bool,
   "fajr": s, "sunrise": s, "dhuhr": s, "asr": s, "maghrib": s, "isha": s}
with the instants in seconds since the Unix epoch, before rounding. Writes one JSON
object a line: {"id", "time", "error": seconds} for every time it could check, or
{"id", "time", "bounded": true} for a fajr or isha that a high-latitude bound moved
later than the angle time or that the sun never reaches (allowed only with
mayBound). The sun's altitude is the
geometric altitude of its centre (no refraction), as the calculation defines it.
"""

import json
import math
import sys

import ephem

UNIX_EPOCH = ephem.Date("1970/1/1 00:00:00")


def to_ephem(seconds):
    return ephem.Date(UNIX_EPOCH + seconds / 86400.0)


def to_seconds(date):
    return (float(date) - float(UNIX_EPOCH)) * 86400.0


def observer(lat, lng, when):
    o = ephem.Observer()
    o.lat = str(lat)
    o.lon = str(lng)
    o.elevation = 0
    o.pressure = 0  # no refraction: the angles are geometric
    o.date = when
    return o


def crossing(lat, lng, near, altitude_deg, rising):
    """The crossing of the altitude by the sun's centre nearest to `near` (seconds)."""
    sun = ephem.Sun()
    o = observer(lat, lng, to_ephem(near - 6 * 3600))
    o.horizon = str(altitude_deg)
    try:
        if rising:
            found = o.next_rising(sun, use_center=True)
        else:
            found = o.next_setting(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return to_seconds(found)


def transit(lat, lng, near):
    sun = ephem.Sun()
    o = observer(lat, lng, to_ephem(near - 6 * 3600))
    return to_seconds(o.next_transit(sun))


def declination_at_0h(date):
    sun = ephem.Sun()
    sun.compute(ephem.Date(date.replace("-", "/") + " 00:00:00"), epoch=ephem.Date(date.replace("-", "/")))
    return math.degrees(float(sun.dec))


def main():
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        c = json.loads(line)
        lat, lng = c["lat"], c["lng"]

        def report(name, expected, bounded_ok=False, later_is_bound=True):
            if expected is None and bounded_ok:
                print(json.dumps({"id": c["id"], "time": name, "bounded": True}))
                return
            if expected is None:
                print(json.dumps({"id": c["id"], "time": name, "missing": True}))
                return
            error = c[name] - expected
            if bounded_ok and abs(error) > 30 and ((error > 0) == later_is_bound):
                print(json.dumps({"id": c["id"], "time": name, "bounded": True}))
                return
            print(json.dumps({"id": c["id"], "time": name, "error": error}))

        report("sunrise", crossing(lat, lng, c["sunrise"], -50.0 / 60.0, True))
        report("maghrib", crossing(lat, lng, c["maghrib"], -50.0 / 60.0, False))
        report("dhuhr", transit(lat, lng, c["dhuhr"]))
        report("fajr", crossing(lat, lng, c["fajr"], -c["fajrAngle"], True), c["mayBound"], True)
        if c.get("ishaAngle") is not None:
            report("isha", crossing(lat, lng, c["isha"], -c["ishaAngle"], False), c["mayBound"], False)
        # Asr: the shadow is `shadow` times the height plus the noon shadow, with the
        # noon shadow taken from the declination of the day at 0h UT.
        delta = declination_at_0h(c["date"])
        asr_alt = math.degrees(math.atan(1.0 / (c["shadow"] + math.tan(math.radians(abs(lat - delta))))))
        report("asr", crossing(lat, lng, c["asr"], asr_alt, False))


if __name__ == "__main__":
    main()
