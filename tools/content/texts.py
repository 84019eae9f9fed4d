"""Every text the screens show, in every shipped language.

The keys the game's code asks for: newRecord, current, PostGame, PostRecord, PostResult,
hashTag, fbCaption, totalScores, max (and pageLink, the game's page, which the build sets:
cmake/Links.cmake). The other keys are for the UI descriptions
(labels with "textLocalKey"); README.md lists them. "$break" is the labels' line-break marker,
"%d" the place of the score in the posted texts. Two nested groups ("tutorial", "upgrade") are
merged flat by the game, so their keys must not repeat the top-level ones.
"""

# Shipped languages, in the order the game looks them up. Every one is covered by the font
# (Latin, Latin Extended, Cyrillic); zh, ko, ja and ar are not, so those devices get English.
LANGUAGES = ["en", "ru", "fr", "it", "de", "es", "hu", "pt", "nb", "pl"]

HASH_TAG = "#Searchlight"

T = {}

T["en"] = {
    "newRecord": "New record!", "current": "Score",
    "PostGame": "I am defending the town from night raids in Searchlight!",
    "PostRecord": "New record in Searchlight: %d points! Can you beat it?",
    "PostResult": "I scored %d points in Searchlight defending the town from night raids.",
    "fbCaption": "Searchlight: the night air defence of a town",
    "totalScores": "Points: ", "max": "MAX",
    "gameTitle": "Searchlight", "record": "Record", "scoresCaption": "Points", "score": "Score",
    "play": "Play", "upgrades": "Upgrades", "settings": "Settings", "leaderboard": "Leaders",
    "leaderboardEmpty": "No scores yet",
    "leaderboardAll": "All time",
    "leaderboardWeek": "This week",
    "leaderboardDay": "Today",
    "leaderboardLoading": "Loading…",
    "leaderboardNoServer": "Only this computer's scores:$breakno score server is set",
    "leaderboardOutOfReach": "Only this computer's scores:$breakthe score server cannot be reached",
    "sound": "Sound", "pause": "Pause", "paused": "Paused", "resume": "Resume", "restart": "Restart",
    "menu": "Menu", "close": "Close", "level": "Level", "price": "Price", "followUs": "Follow us",
    "moreGames": "More games", "share": "Share",
    "shareReward": "Share your record$breakand get its points once more",
    "upgrade": {
        "upgradeHouse": "Houses", "upgradeGun": "Guns", "upgradeSupport": "Support",
        "upgradeHouseInfo": "More floors$breakfor every house",
        "upgradeGunInfo": "More guns$breakand stronger fire",
        "upgradeSupportInfo": "More kinds of bonus$breakand crates more often",
    },
    "tutorial": {
        "tutorialAim": "Drag your finger$breakto swing the searchlight",
        "tutorialBurn": "Keep the circle on the aircraft:$breakits centre burns hottest",
        "tutorialHouses": "Do not let the bombs$breakreach the houses",
        "tutorialBonus": "Shoot the crates open$breakfor a bonus",
        "tutorialTap": "Tap to begin",
    },
}

T["ru"] = {
    "newRecord": "Новый рекорд!", "current": "Счёт",
    "PostGame": "Я защищаю город от ночных налётов в игре «Прожектор»!",
    "PostRecord": "Новый рекорд в «Прожекторе» — %d! Сможешь побить?",
    "PostResult": "Мой результат в «Прожекторе» — %d! Защищаю город от ночных налётов.",
    "fbCaption": "Прожектор: ночная противовоздушная оборона города",
    "totalScores": "Очки: ", "max": "МАКС",
    "gameTitle": "Прожектор", "record": "Рекорд", "scoresCaption": "Очки", "score": "Счёт",
    "play": "Играть", "upgrades": "Улучшения", "settings": "Настройки", "leaderboard": "Лидеры",
    "leaderboardEmpty": "Пока нет результатов",
    "leaderboardAll": "За всё время",
    "leaderboardWeek": "За неделю",
    "leaderboardDay": "Сегодня",
    "leaderboardLoading": "Загрузка…",
    "leaderboardNoServer": "Только результаты этого компьютера:$breakсервер результатов не задан",
    "leaderboardOutOfReach": "Только результаты этого компьютера:$breakсервер результатов недоступен",
    "sound": "Звук", "pause": "Пауза", "paused": "Пауза", "resume": "Продолжить", "restart": "Заново",
    "menu": "Меню", "close": "Закрыть", "level": "Уровень", "price": "Цена", "followUs": "Мы в сетях",
    "moreGames": "Другие игры", "share": "Поделиться",
    "shareReward": "Поделись рекордом$breakи получи его очки ещё раз",
    "upgrade": {
        "upgradeHouse": "Дома", "upgradeGun": "Орудия", "upgradeSupport": "Поддержка",
        "upgradeHouseInfo": "Больше этажей$breakу каждого дома",
        "upgradeGunInfo": "Больше орудий$breakи сильнее огонь",
        "upgradeSupportInfo": "Больше видов бонусов$breakи чаще ящики",
    },
    "tutorial": {
        "tutorialAim": "Веди пальцем,$breakчтобы повернуть прожектор",
        "tutorialBurn": "Держи круг на самолёте:$breakв центре он жжёт сильнее",
        "tutorialHouses": "Не дай бомбам$breakупасть на дома",
        "tutorialBonus": "Сбей ящик с парашютом,$breakчтобы получить бонус",
        "tutorialTap": "Коснись, чтобы начать",
    },
}

T["fr"] = {
    "newRecord": "Nouveau record !", "current": "Score",
    "PostGame": "Je défends la ville contre les raids nocturnes dans Searchlight !",
    "PostRecord": "Nouveau record dans Searchlight : %d points ! Sauras-tu faire mieux ?",
    "PostResult": "J'ai marqué %d points dans Searchlight en défendant la ville contre les raids nocturnes.",
    "fbCaption": "Searchlight : la défense antiaérienne d'une ville, la nuit",
    "totalScores": "Points : ", "max": "MAX",
    "gameTitle": "Searchlight", "record": "Record", "scoresCaption": "Points", "score": "Score",
    "play": "Jouer", "upgrades": "Améliorations", "settings": "Réglages", "leaderboard": "Classement",
    "leaderboardEmpty": "Aucun score pour l’instant",
    "leaderboardAll": "Toujours",
    "leaderboardWeek": "Semaine",
    "leaderboardDay": "Aujourd’hui",
    "leaderboardLoading": "Chargement…",
    "leaderboardNoServer": "Scores de cet ordinateur seulement :$breakaucun serveur de scores choisi",
    "leaderboardOutOfReach": "Scores de cet ordinateur seulement :$breakle serveur de scores est injoignable",
    "sound": "Son", "pause": "Pause", "paused": "En pause", "resume": "Reprendre", "restart": "Recommencer",
    "menu": "Menu", "close": "Fermer", "level": "Niveau", "price": "Prix", "followUs": "Suivez-nous",
    "moreGames": "Plus de jeux", "share": "Partager",
    "shareReward": "Partage ton record$breaket gagne ses points une fois de plus",
    "upgrade": {
        "upgradeHouse": "Maisons", "upgradeGun": "Canons", "upgradeSupport": "Soutien",
        "upgradeHouseInfo": "Plus d'étages$breakpour chaque maison",
        "upgradeGunInfo": "Plus de canons$breaket un tir plus puissant",
        "upgradeSupportInfo": "Plus de sortes de bonus$breaket des caisses plus souvent",
    },
    "tutorial": {
        "tutorialAim": "Fais glisser ton doigt$breakpour orienter le projecteur",
        "tutorialBurn": "Garde le cercle sur l'avion :$breakson centre brûle le plus fort",
        "tutorialHouses": "Ne laisse pas les bombes$breakatteindre les maisons",
        "tutorialBonus": "Tire sur les caisses$breakpour obtenir un bonus",
        "tutorialTap": "Touche l'écran pour commencer",
    },
}

T["it"] = {
    "newRecord": "Nuovo record!", "current": "Punti",
    "PostGame": "Difendo la città dai bombardamenti notturni in Searchlight!",
    "PostRecord": "Nuovo record in Searchlight: %d punti! Riesci a batterlo?",
    "PostResult": "Ho fatto %d punti in Searchlight difendendo la città dai bombardamenti notturni.",
    "fbCaption": "Searchlight: la contraerea di una città di notte",
    "totalScores": "Punti: ", "max": "MAX",
    "gameTitle": "Searchlight", "record": "Record", "scoresCaption": "Punti", "score": "Punti",
    "play": "Gioca", "upgrades": "Potenziamenti", "settings": "Impostazioni", "leaderboard": "Classifica",
    "leaderboardEmpty": "Ancora nessun punteggio",
    "leaderboardAll": "Sempre",
    "leaderboardWeek": "Settimana",
    "leaderboardDay": "Oggi",
    "leaderboardLoading": "Caricamento…",
    "leaderboardNoServer": "Solo i punteggi di questo computer:$breaknessun server dei punteggi impostato",
    "leaderboardOutOfReach": "Solo i punteggi di questo computer:$breakil server dei punteggi non risponde",
    "sound": "Suono", "pause": "Pausa", "paused": "In pausa", "resume": "Riprendi", "restart": "Ricomincia",
    "menu": "Menu", "close": "Chiudi", "level": "Livello", "price": "Prezzo", "followUs": "Seguici",
    "moreGames": "Altri giochi", "share": "Condividi",
    "shareReward": "Condividi il tuo record$breake ottieni di nuovo i suoi punti",
    "upgrade": {
        "upgradeHouse": "Case", "upgradeGun": "Cannoni", "upgradeSupport": "Supporto",
        "upgradeHouseInfo": "Più piani$breakper ogni casa",
        "upgradeGunInfo": "Più cannoni$breake fuoco più forte",
        "upgradeSupportInfo": "Più tipi di bonus$breake casse più spesso",
    },
    "tutorial": {
        "tutorialAim": "Trascina il dito$breakper girare il riflettore",
        "tutorialBurn": "Tieni il cerchio sull'aereo:$breakil centro brucia di più",
        "tutorialHouses": "Non lasciare che le bombe$breakcolpiscano le case",
        "tutorialBonus": "Colpisci le casse$breakper avere un bonus",
        "tutorialTap": "Tocca per iniziare",
    },
}

T["de"] = {
    "newRecord": "Neuer Rekord!", "current": "Punkte",
    "PostGame": "Ich verteidige die Stadt gegen nächtliche Luftangriffe in Searchlight!",
    "PostRecord": "Neuer Rekord in Searchlight: %d Punkte! Schaffst du mehr?",
    "PostResult": "Ich habe in Searchlight %d Punkte geholt und die Stadt gegen nächtliche Luftangriffe verteidigt.",
    "fbCaption": "Searchlight: Flugabwehr über der nächtlichen Stadt",
    "totalScores": "Punkte: ", "max": "MAX",
    "gameTitle": "Searchlight", "record": "Rekord", "scoresCaption": "Punkte", "score": "Punkte",
    "play": "Spielen", "upgrades": "Ausbau", "settings": "Einstellungen", "leaderboard": "Bestenliste",
    "leaderboardEmpty": "Noch keine Punkte",
    "leaderboardAll": "Gesamt",
    "leaderboardWeek": "Diese Woche",
    "leaderboardDay": "Heute",
    "leaderboardLoading": "Wird geladen…",
    "leaderboardNoServer": "Nur die Punkte dieses Computers:$breakkein Punkteserver eingestellt",
    "leaderboardOutOfReach": "Nur die Punkte dieses Computers:$breakder Punkteserver ist nicht erreichbar",
    "sound": "Ton", "pause": "Pause", "paused": "Pause", "resume": "Weiter", "restart": "Neu starten",
    "menu": "Menü", "close": "Schließen", "level": "Stufe", "price": "Preis", "followUs": "Folge uns",
    "moreGames": "Mehr Spiele", "share": "Teilen",
    "shareReward": "Teile deinen Rekord$breakund erhalte seine Punkte noch einmal",
    "upgrade": {
        "upgradeHouse": "Häuser", "upgradeGun": "Geschütze", "upgradeSupport": "Unterstützung",
        "upgradeHouseInfo": "Mehr Stockwerke$breakfür jedes Haus",
        "upgradeGunInfo": "Mehr Geschütze$breakund stärkeres Feuer",
        "upgradeSupportInfo": "Mehr Bonusarten$breakund öfter Kisten",
    },
    "tutorial": {
        "tutorialAim": "Zieh mit dem Finger,$breakum den Scheinwerfer zu schwenken",
        "tutorialBurn": "Halte den Kreis auf dem Flugzeug:$breakin der Mitte brennt er am stärksten",
        "tutorialHouses": "Lass die Bomben$breaknicht die Häuser treffen",
        "tutorialBonus": "Schieß die Kisten auf,$breakum einen Bonus zu bekommen",
        "tutorialTap": "Zum Starten tippen",
    },
}

T["es"] = {
    "newRecord": "¡Nuevo récord!", "current": "Puntos",
    "PostGame": "¡Defiendo la ciudad de los bombardeos nocturnos en Searchlight!",
    "PostRecord": "¡Nuevo récord en Searchlight: %d puntos! ¿Puedes superarlo?",
    "PostResult": "He conseguido %d puntos en Searchlight defendiendo la ciudad de los bombardeos nocturnos.",
    "fbCaption": "Searchlight: la defensa antiaérea de una ciudad de noche",
    "totalScores": "Puntos: ", "max": "MÁX",
    "gameTitle": "Searchlight", "record": "Récord", "scoresCaption": "Puntos", "score": "Puntos",
    "play": "Jugar", "upgrades": "Mejoras", "settings": "Ajustes", "leaderboard": "Clasificación",
    "leaderboardEmpty": "Aún no hay puntuaciones",
    "leaderboardAll": "Siempre",
    "leaderboardWeek": "Esta semana",
    "leaderboardDay": "Hoy",
    "leaderboardLoading": "Cargando…",
    "leaderboardNoServer": "Solo las puntuaciones de este ordenador:$breakno hay servidor de puntuaciones",
    "leaderboardOutOfReach": "Solo las puntuaciones de este ordenador:$breakel servidor de puntuaciones no responde",
    "sound": "Sonido", "pause": "Pausa", "paused": "En pausa", "resume": "Continuar", "restart": "Reiniciar",
    "menu": "Menú", "close": "Cerrar", "level": "Nivel", "price": "Precio", "followUs": "Síguenos",
    "moreGames": "Más juegos", "share": "Compartir",
    "shareReward": "Comparte tu récord$breaky gana sus puntos otra vez",
    "upgrade": {
        "upgradeHouse": "Casas", "upgradeGun": "Cañones", "upgradeSupport": "Apoyo",
        "upgradeHouseInfo": "Más pisos$breakpara cada casa",
        "upgradeGunInfo": "Más cañones$breaky fuego más fuerte",
        "upgradeSupportInfo": "Más tipos de bonus$breaky cajas más a menudo",
    },
    "tutorial": {
        "tutorialAim": "Desliza el dedo$breakpara mover el reflector",
        "tutorialBurn": "Mantén el círculo sobre el avión:$breakel centro quema más",
        "tutorialHouses": "No dejes que las bombas$breaklleguen a las casas",
        "tutorialBonus": "Dispara a las cajas$breakpara conseguir un bonus",
        "tutorialTap": "Toca para empezar",
    },
}

T["hu"] = {
    "newRecord": "Új rekord!", "current": "Pontszám",
    "PostGame": "A Searchlight játékban védem a várost az éjszakai légitámadásoktól!",
    "PostRecord": "Új rekord a Searchlight játékban: %d pont! Meg tudod dönteni?",
    "PostResult": "%d pontot szereztem a Searchlight játékban, miközben a várost védtem az éjszakai légitámadásoktól.",
    "fbCaption": "Searchlight: egy város éjszakai légvédelme",
    "totalScores": "Pontok: ", "max": "MAX",
    "gameTitle": "Searchlight", "record": "Rekord", "scoresCaption": "Pontok", "score": "Pontszám",
    "play": "Játék", "upgrades": "Fejlesztések", "settings": "Beállítások", "leaderboard": "Ranglista",
    "leaderboardEmpty": "Még nincs eredmény",
    "leaderboardAll": "Mindenkori",
    "leaderboardWeek": "A héten",
    "leaderboardDay": "Ma",
    "leaderboardLoading": "Betöltés…",
    "leaderboardNoServer": "Csak e számítógép eredményei:$breaknincs beállított eredményszerver",
    "leaderboardOutOfReach": "Csak e számítógép eredményei:$breakaz eredményszerver nem érhető el",
    "sound": "Hang", "pause": "Szünet", "paused": "Szünet", "resume": "Folytatás", "restart": "Újrakezdés",
    "menu": "Menü", "close": "Bezárás", "level": "Szint", "price": "Ár", "followUs": "Kövess minket",
    "moreGames": "További játékok", "share": "Megosztás",
    "shareReward": "Oszd meg a rekordodat,$breakés újra megkapod a pontjait",
    "upgrade": {
        "upgradeHouse": "Házak", "upgradeGun": "Ágyúk", "upgradeSupport": "Támogatás",
        "upgradeHouseInfo": "Több emelet$breakminden háznak",
        "upgradeGunInfo": "Több ágyú$breakés erősebb tűz",
        "upgradeSupportInfo": "Többféle bónusz$breakés gyakoribb ládák",
    },
    "tutorial": {
        "tutorialAim": "Húzd az ujjad$breaka fényszóró forgatásához",
        "tutorialBurn": "Tartsd a kört a repülőn:$breakközépen éget a legerősebben",
        "tutorialHouses": "Ne engedd, hogy a bombák$breakelérjék a házakat",
        "tutorialBonus": "Lődd szét a ládákat$breakegy bónuszért",
        "tutorialTap": "Érintsd meg a kezdéshez",
    },
}

T["pt"] = {
    "newRecord": "Novo recorde!", "current": "Pontos",
    "PostGame": "Estou defendendo a cidade dos ataques aéreos noturnos em Searchlight!",
    "PostRecord": "Novo recorde em Searchlight: %d pontos! Consegue superar?",
    "PostResult": "Fiz %d pontos em Searchlight defendendo a cidade dos ataques aéreos noturnos.",
    "fbCaption": "Searchlight: a defesa antiaérea de uma cidade à noite",
    "totalScores": "Pontos: ", "max": "MÁX",
    "gameTitle": "Searchlight", "record": "Recorde", "scoresCaption": "Pontos", "score": "Pontos",
    "play": "Jogar", "upgrades": "Melhorias", "settings": "Configurações", "leaderboard": "Ranking",
    "leaderboardEmpty": "Ainda sem pontuações",
    "leaderboardAll": "Sempre",
    "leaderboardWeek": "Esta semana",
    "leaderboardDay": "Hoje",
    "leaderboardLoading": "A carregar…",
    "leaderboardNoServer": "Só as pontuações deste computador:$breaknenhum servidor de pontuações definido",
    "leaderboardOutOfReach": "Só as pontuações deste computador:$breako servidor de pontuações não responde",
    "sound": "Som", "pause": "Pausa", "paused": "Em pausa", "resume": "Continuar", "restart": "Reiniciar",
    "menu": "Menu", "close": "Fechar", "level": "Nível", "price": "Preço", "followUs": "Siga-nos",
    "moreGames": "Mais jogos", "share": "Compartilhar",
    "shareReward": "Compartilhe seu recorde$breake ganhe os pontos dele de novo",
    "upgrade": {
        "upgradeHouse": "Casas", "upgradeGun": "Canhões", "upgradeSupport": "Apoio",
        "upgradeHouseInfo": "Mais andares$breakpara cada casa",
        "upgradeGunInfo": "Mais canhões$breake fogo mais forte",
        "upgradeSupportInfo": "Mais tipos de bônus$breake caixas com mais frequência",
    },
    "tutorial": {
        "tutorialAim": "Arraste o dedo$breakpara girar o holofote",
        "tutorialBurn": "Mantenha o círculo sobre o avião:$breako centro queima mais",
        "tutorialHouses": "Não deixe as bombas$breakatingirem as casas",
        "tutorialBonus": "Atire nas caixas$breakpara ganhar um bônus",
        "tutorialTap": "Toque para começar",
    },
}

T["nb"] = {
    "newRecord": "Ny rekord!", "current": "Poeng",
    "PostGame": "Jeg forsvarer byen mot nattlige luftangrep i Searchlight!",
    "PostRecord": "Ny rekord i Searchlight: %d poeng! Klarer du å slå den?",
    "PostResult": "Jeg fikk %d poeng i Searchlight mens jeg forsvarte byen mot nattlige luftangrep.",
    "fbCaption": "Searchlight: luftvern over en by om natten",
    "totalScores": "Poeng: ", "max": "MAKS",
    "gameTitle": "Searchlight", "record": "Rekord", "scoresCaption": "Poeng", "score": "Poeng",
    "play": "Spill", "upgrades": "Oppgraderinger", "settings": "Innstillinger", "leaderboard": "Toppliste",
    "leaderboardEmpty": "Ingen poeng ennå",
    "leaderboardAll": "Alltid",
    "leaderboardWeek": "Denne uken",
    "leaderboardDay": "I dag",
    "leaderboardLoading": "Laster…",
    "leaderboardNoServer": "Bare denne datamaskinens poeng:$breakingen poengtjener er valgt",
    "leaderboardOutOfReach": "Bare denne datamaskinens poeng:$breakpoengtjeneren svarer ikke",
    "sound": "Lyd", "pause": "Pause", "paused": "Pause", "resume": "Fortsett", "restart": "Start på nytt",
    "menu": "Meny", "close": "Lukk", "level": "Nivå", "price": "Pris", "followUs": "Følg oss",
    "moreGames": "Flere spill", "share": "Del",
    "shareReward": "Del rekorden din$breakog få poengene én gang til",
    "upgrade": {
        "upgradeHouse": "Hus", "upgradeGun": "Kanoner", "upgradeSupport": "Støtte",
        "upgradeHouseInfo": "Flere etasjer$breakpå hvert hus",
        "upgradeGunInfo": "Flere kanoner$breakog kraftigere ild",
        "upgradeSupportInfo": "Flere typer bonus$breakog kasser oftere",
    },
    "tutorial": {
        "tutorialAim": "Dra fingeren$breakfor å svinge lyskasteren",
        "tutorialBurn": "Hold sirkelen på flyet:$breaki midten brenner den sterkest",
        "tutorialHouses": "Ikke la bombene$breaktreffe husene",
        "tutorialBonus": "Skyt kassene åpne$breakfor å få en bonus",
        "tutorialTap": "Trykk for å begynne",
    },
}

T["pl"] = {
    "newRecord": "Nowy rekord!", "current": "Wynik",
    "PostGame": "Bronię miasta przed nocnymi nalotami w Searchlight!",
    "PostRecord": "Nowy rekord w Searchlight: %d pkt! Pobijesz go?",
    "PostResult": "Mój wynik w Searchlight: %d pkt! Bronię miasta przed nocnymi nalotami.",
    "fbCaption": "Searchlight: nocna obrona przeciwlotnicza miasta",
    "totalScores": "Punkty: ", "max": "MAKS",
    "gameTitle": "Searchlight", "record": "Rekord", "scoresCaption": "Punkty", "score": "Wynik",
    "play": "Graj", "upgrades": "Ulepszenia", "settings": "Ustawienia", "leaderboard": "Ranking",
    "leaderboardEmpty": "Brak wyników",
    "leaderboardAll": "Zawsze",
    "leaderboardWeek": "Ten tydzień",
    "leaderboardDay": "Dziś",
    "leaderboardLoading": "Wczytywanie…",
    "leaderboardNoServer": "Tylko wyniki tego komputera:$breaknie ustawiono serwera wyników",
    "leaderboardOutOfReach": "Tylko wyniki tego komputera:$breakserwer wyników nie odpowiada",
    "sound": "Dźwięk", "pause": "Pauza", "paused": "Pauza", "resume": "Wznów", "restart": "Od nowa",
    "menu": "Menu", "close": "Zamknij", "level": "Poziom", "price": "Cena", "followUs": "Obserwuj nas",
    "moreGames": "Więcej gier", "share": "Udostępnij",
    "shareReward": "Udostępnij swój rekord$breaki zdobądź jego punkty ponownie",
    "upgrade": {
        "upgradeHouse": "Domy", "upgradeGun": "Działa", "upgradeSupport": "Wsparcie",
        "upgradeHouseInfo": "Więcej pięter$breakdla każdego domu",
        "upgradeGunInfo": "Więcej dział$breaki silniejszy ogień",
        "upgradeSupportInfo": "Więcej rodzajów bonusów$breaki częściej skrzynie",
    },
    "tutorial": {
        "tutorialAim": "Przesuń palcem,$breakaby obrócić reflektor",
        "tutorialBurn": "Trzymaj okrąg na samolocie:$breakśrodek pali najmocniej",
        "tutorialHouses": "Nie pozwól bombom$breakspaść na domy",
        "tutorialBonus": "Zestrzel skrzynie,$breakaby zdobyć bonus",
        "tutorialTap": "Dotknij, aby zacząć",
    },
}

# Notices: short texts shown over any screen for a few seconds (the host posts them by key).
NOTICES = {
    "pageNotOpened": {
        "en": "The web page could not be opened",
        "ru": "Не удалось открыть веб-страницу",
        "fr": "Impossible d’ouvrir la page web",
        "it": "Impossibile aprire la pagina web",
        "de": "Die Webseite konnte nicht geöffnet werden",
        "es": "No se pudo abrir la página web",
        "hu": "A weboldalt nem sikerült megnyitni",
        "pt": "Não foi possível abrir a página da web",
        "nb": "Kunne ikke åpne nettsiden",
        "pl": "Nie udało się otworzyć strony internetowej",
    },
    "progressNotKept": {
        "en": "Progress is not being saved",
        "ru": "Прогресс не сохраняется",
        "fr": "La progression n’est pas enregistrée",
        "it": "I progressi non vengono salvati",
        "de": "Der Fortschritt wird nicht gespeichert",
        "es": "El progreso no se está guardando",
        "hu": "A haladás nem mentődik",
        "pt": "O progresso não está a ser guardado",
        "nb": "Fremgangen blir ikke lagret",
        "pl": "Postęp nie jest zapisywany",
    },
}

for _key, _texts in NOTICES.items():
    for _code in LANGUAGES:
        T[_code][_key] = _texts[_code]

# The settings dialog's texts (a nested group, merged flat by the game) and each language's own
# name, which the dialog's language button shows whatever language is in use.
# Order: music, music volume, effects volume, language, aim, fewer flashes, vibration, on, off,
# the two aims, the device's language.
_OPTIONS = {
    "en": ("English", "Music", "Music volume", "Effects volume", "Language", "Aim", "Fewer flashes",
           "Vibration", "On", "Off", "Drag", "Direct", "Device"),
    "ru": ("Русский", "Музыка", "Громкость музыки", "Громкость звуков", "Язык", "Прицел", "Меньше вспышек",
           "Вибрация", "Вкл", "Выкл", "Тянуть", "Прямой", "Системный"),
    "fr": ("Français", "Musique", "Volume musique", "Volume effets", "Langue", "Visée", "Moins de flashs",
           "Vibration", "Oui", "Non", "Glisser", "Directe", "Appareil"),
    "it": ("Italiano", "Musica", "Volume musica", "Volume effetti", "Lingua", "Mira", "Meno lampi",
           "Vibrazione", "Sì", "No", "Trascina", "Diretta", "Dispositivo"),
    "de": ("Deutsch", "Musik", "Musiklautstärke", "Effektlautstärke", "Sprache", "Zielen", "Weniger Blitze",
           "Vibration", "An", "Aus", "Ziehen", "Direkt", "Gerät"),
    "es": ("Español", "Música", "Volumen música", "Volumen efectos", "Idioma", "Puntería", "Menos destellos",
           "Vibración", "Sí", "No", "Arrastrar", "Directa", "Dispositivo"),
    "hu": ("Magyar", "Zene", "Zene hangereje", "Effektek hangereje", "Nyelv", "Célzás", "Kevesebb villanás",
           "Rezgés", "Be", "Ki", "Húzás", "Közvetlen", "Eszköz"),
    "pt": ("Português", "Música", "Volume da música", "Volume dos efeitos", "Idioma", "Mira", "Menos clarões",
           "Vibração", "Sim", "Não", "Arrastar", "Direta", "Dispositivo"),
    "nb": ("Norsk", "Musikk", "Musikkvolum", "Effektvolum", "Språk", "Sikting", "Færre blink",
           "Vibrasjon", "På", "Av", "Dra", "Direkte", "Enhet"),
    "pl": ("Polski", "Muzyka", "Głośność muzyki", "Głośność efektów", "Język", "Celowanie", "Mniej błysków",
           "Wibracje", "Wł.", "Wył.", "Przeciągnij", "Bezpośrednie", "Urządzenie"),
}
_OPTION_KEYS = ("optMusic", "optMusicVolume", "optSoundVolume", "optLanguage", "optAim", "optFlashes",
                "optVibration", "optOn", "optOff", "optAimClassic", "optAimDirect", "optDevice")

for _code in LANGUAGES:
    T[_code]["languageName"] = _OPTIONS[_code][0]
    T[_code]["options"] = dict(zip(_OPTION_KEYS, _OPTIONS[_code][1:]))

for _code in LANGUAGES:
    T[_code]["hashTag"] = HASH_TAG


def flat(table):
    """The table as the game sees it: nested groups merged into the top level."""
    out = {}
    for k, v in table.items():
        if isinstance(v, dict):
            for kk, vv in flat(v).items():
                out.setdefault(kk, vv)
        else:
            out.setdefault(k, v)
    return out
