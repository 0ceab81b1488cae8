// The browser's regional time settings in the terms of the status bar's
// clock: whether hours have a leading zero, a 12-hour clock and where its
// designator stands, the separator, and the AM and PM texts.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.clock = (function () {
  function parts(hour) {
    const format = new Intl.DateTimeFormat(undefined,
      { hour: 'numeric', minute: '2-digit', second: '2-digit' });
    return format.formatToParts(new Date(2000, 0, 3, hour, 5, 7));
  }

  return {
    timeSettings() {
      const morning = parts(9);
      const evening = parts(21);
      const hour = morning.find((part) => part.type === 'hour');
      const hourAt = morning.indexOf(hour);
      const separator = morning[hourAt + 1] && morning[hourAt + 1].type === 'literal'
        ? morning[hourAt + 1].value.trim() : ':';
      const designatorOf = (list) => list.find((part) => part.type === 'dayPeriod');
      const am = designatorOf(morning);
      const pm = designatorOf(evening);
      return {
        leadingZero: hour.value.length === 2,
        twelveHour: am !== undefined,
        designatorBefore: am !== undefined && morning.indexOf(am) < hourAt,
        // Its first character, as the desktop takes it.
        separator: Array.from(separator || ':')[0] || ':',
        am: am ? am.value : 'AM',
        pm: pm ? pm.value : 'PM',
      };
    },
    localTime() {
      const now = new Date();
      return { hour: now.getHours(), minute: now.getMinutes(), second: now.getSeconds() };
    },
  };
})();
